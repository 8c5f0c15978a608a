// Runs of the logo and title programs on the headless backend, in this
// process or as the built executables, and the pictures to compare them with.
// Shared by the logo and the title tests.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "vortan/backend.hpp"
#include "vortan/render.hpp"
#include "vortan/services.hpp"

namespace vortan::program_testing {

// A fresh folder, removed with everything in it at the end of the test.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The services over a headless backend playing `script`, in a temporary
// folder that is the current directory while `run` runs (snapshots land there).
class HeadlessRun {
 public:
  // `clock` is the time of day at the start (VORTAN_CLOCK).
  explicit HeadlessRun(const std::string& script, const std::string& arguments = "",
                       double clock = 36000.0);
  ~HeadlessRun();

  Services& services() { return *services_; }
  const Machine& machine() const { return services_->machine(); }
  double now() { return services_->backend().now(); }
  const std::filesystem::path& folder() const { return folder_.path(); }

  // Runs `entry` (run_logo, run_title, or a piece of a program) with the
  // folder as the current directory and returns what it returned.
  int run(const std::function<int(Services&)>& entry);
  // A snapshot the script took, read back.
  IndexedPicture snapshot(const std::string& name) const;

 private:
  TemporaryFolder folder_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Services> services_;
};

// Runs the built program `executable` with `arguments` in `folder` on the
// headless `script` and returns its exit status. `environment` is put before
// the command ("VORTAN_PRINT_LOG=prints.txt").
int run_executable(const std::string& executable, const std::string& arguments,
                   const std::filesystem::path& folder, const std::string& script,
                   const std::string& environment = "");
// The contents of a text file, "" when there is none.
std::string read_text_file(const std::filesystem::path& path);

// An indexed PNG as the snapshots write it: indexes and the 6-bit palette.
IndexedPicture read_indexed_png(const std::filesystem::path& path);

// A 320x200 picture of colour indexes, for expected screens.
using Screen = std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT>;
inline std::uint8_t& at(Screen& screen, int x, int y) {
  return screen[static_cast<std::size_t>(y * SCREEN_WIDTH + x)];
}

// Sets `colour` where the 8x8 font has a pixel of `text` printed with its
// top-left corner at (x, y), keeping only the first `columns` columns and
// `rows` rows of the text's pixels.
void put_font_text(Screen& screen, const std::string& text, int x, int y, int columns, int rows,
                   std::uint8_t colour);

// How many pixels of `picture` (a 320x200 snapshot) differ from `expected`,
// and the first of them.
struct ScreenDifference {
  int count = 0;
  int first_x = -1, first_y = -1;
  int actual = 0, wanted = 0;
};
ScreenDifference compare_screen(const IndexedPicture& picture, const Screen& expected);
ScreenDifference compare_screen(const Machine& machine, const Screen& expected);

}  // namespace vortan::program_testing
