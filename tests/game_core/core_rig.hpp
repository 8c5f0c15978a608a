// A game on a headless machine in a temporary working directory, for the
// tests of the game core: start-up, the main loop, the status line, the
// sprites and the level loader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace vortan::game::testing {

struct ToneLine {
  double time = 0;
  double frequency = 0;
  double ticks = 0;
};

struct PrintLine {
  double time = 0;
  char screen = 'G';
  int row = 0, column = 0, colour = 0;
  std::string text;
};

struct RigOptions {
  // The default script only ends the run long after any test.
  std::string script = "at 100000 quit\n";
  double clock = 36000;  // time of day at the start
  std::string arguments = "/V7R4TN1GO";
  bool sound_on = false;
};

std::filesystem::path fixtures_directory();
std::filesystem::path shipped_data_directory();
std::filesystem::path make_temporary_directory(const std::string& prefix);
// Writes a text file, turning each "\n" into the CR LF line end of the game's files.
void write_text_file(const std::filesystem::path& path, const std::string& text);
std::string read_file_bytes(const std::filesystem::path& path);

// An 8-bit indexed snapshot of the headless backend, read back as its
// colour indexes (empty when the file is missing or of another kind).
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> indexes;
  int at(int x, int y) const { return indexes[static_cast<std::size_t>(y * width + x)]; }
};
Picture read_indexed_png(const std::filesystem::path& path);

class CoreRig {
 public:
  explicit CoreRig(RigOptions options = {});
  ~CoreRig();
  CoreRig(const CoreRig&) = delete;
  CoreRig& operator=(const CoreRig&) = delete;

  Game& game() { return *game_; }
  GameState& state() { return game_->state; }
  Services& services() { return *services_; }
  Machine& machine() { return services_->machine(); }
  const std::filesystem::path& directory() const { return directory_; }

  // Copies fixtures/levels/<fixture> to levels/level<number> of the working
  // directory, where load_level finds it before the shipped levels.
  void install_level(const std::string& fixture, int number);
  // A file of the working directory, with CR LF line ends.
  void write_file(const std::string& relative_path, const std::string& text);
  // The graphics screen with the shipped pictures loaded, as before a level.
  void enter_game_screen();

  int pixel(int x, int y) const { return services_->read_pixel(x, y); }
  // Pixels other than colour 0 in the box (x1, y1)-(x2, y2).
  int count_lit(int x1, int y1, int x2, int y2) const;
  std::vector<ToneLine> tones() const;
  std::vector<PrintLine> prints() const;
  double now() { return backend_->now(); }

 private:
  std::filesystem::path directory_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<Game> game_;
};

}  // namespace vortan::game::testing
