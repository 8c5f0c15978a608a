// Helpers of the backend tests: a scratch directory to run in, a headless
// machine made from a script text, and readers of what the backends write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless/headless_backend.hpp"
#include "tests/support/files.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace vortan::testing {

// A fresh directory that is the current directory while the object lives
// (snapshots and screenshots are written into the current directory).
class ScratchDirectory {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  test_support::TemporaryFolder folder_{"vortan-backends"};
  test_support::CurrentDirectory current_{folder_.path()};
};

// Services on the headless backend playing `script`, run in a scratch
// directory.
struct HeadlessMachine {
  explicit HeadlessMachine(const std::string& script, headless::HeadlessOptions options = {});
  ScratchDirectory directory;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<Services> services;
  Machine& machine() { return services->machine(); }
};

struct PngContents {
  int width = 0;
  int height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  std::vector<std::uint8_t> indexes;  // row by row
  struct Colour {
    std::uint8_t red, green, blue;
  };
  std::vector<Colour> palette;
};

// Reads an indexed PNG as it is stored (no conversion); fails the test when
// the file is not one.
PngContents read_png(const std::filesystem::path& path);

using test_support::read_lines;
// Everything in the typed-key queue, read out.
std::vector<std::string> queued_keys(Services& services);

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);  // value nullptr: unset
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  bool had_value_ = false;
  std::string old_value_;
};

}  // namespace vortan::testing
