// What every reader check runs on: the services over a small virtual machine
// (time moves only by waits, keys arrive at given times, no window) in a
// fresh working directory, and the rules every reader must keep.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/machine.hpp"
#include "vortan/services.hpp"
#include "vortan/temporary_folder.hpp"
#include "vortan/virtual_clock_backend.hpp"

namespace vortan::fuzz {

// A reader broke one of its promises (anything that is not a crash, which the
// sanitizers catch themselves). The message says which and with what.
class Violation : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] void violation(const std::string& what);

// Time moves only when the program waits. Keys are typed at given times; a
// wait for a key with none left, or any wait past `quit_time`, closes the
// window, as the headless backend does when its script ends.
class FuzzBackend final : public VirtualClockBackend {
 public:
  struct Key {
    double time;
    int make_code;
    std::string text;
  };
  std::deque<Key> keys;
  double quit_time = 1e6;

  void wait_until(double deadline) override;
  void wait_for_input() override;
  void poll() override;

  // Types each character of `text` (Enter as carriage return) a tenth of a
  // second apart, from `start` on.
  void type(double start, std::string_view text);

 private:
  void deliver();
};

// A directory of its own under the system's temporary folder, removed with
// everything in it at the end.
class Workspace {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }
  // Writes `bytes` to the file `relative` (folders made as needed).
  void write(const std::filesystem::path& relative, std::string_view bytes) const;
  // The bytes of the file, or nothing when it does not exist.
  std::optional<std::string> read(const std::filesystem::path& relative) const;
  // Every file under the directory with its bytes, by relative path.
  std::vector<std::pair<std::string, std::string>> snapshot() const;

 private:
  TemporaryFolder folder_{"vortan-fuzz"};
};

// The folder of the shipped pictures and levels.
std::filesystem::path shipped_data_directory();

// Splits the input of a many-file check at each line "%%": the first part is
// the first file, and so on.
std::vector<std::string_view> split_parts(std::string_view bytes);
inline constexpr std::string_view PART_SEPARATOR = "%%\n";

// Checks that the error names `file` (as the program spells it, any case)
// and, unless the file is missing, a position in it ("line N", N from 1 to
// the number of its line ends + 1).
void expect_names_file(const ServiceError& error, std::string_view file, std::string_view bytes);
// The number of line ends in the bytes (carriage return, line feed or both).
int line_count(std::string_view bytes);
bool contains_ignoring_case(std::string_view text, std::string_view part);
std::size_t find_ignoring_case(std::string_view text, std::string_view part);

}  // namespace vortan::fuzz
