/*
 * Gives the checks a scripted machine, a directory of test files and a test of error reports. Keys
 * wait in a queue with their times; waiting or polling moves on a virtual clock, and the keys then
 * due go to the machine. Files go in and come back as raw bytes, so a check can compare them
 * exactly. A broken expectation is thrown as a Violation.
 */
#include "fuzz/checks/fuzz_machine.hpp"

#include "game/assets/level_loader.hpp"
#include "vortan/read_file.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace vortan::fuzz {

void violation(const std::string& what) { throw Violation(what); }

void FuzzBackend::wait_until(double deadline) {
  VirtualClockBackend::wait_until(deadline);
  deliver();
}

// With no key left nothing could end the wait, so it asks to quit. Otherwise the clock jumps to
// the first key's time, but never backwards.
void FuzzBackend::wait_for_input() {
  if (keys.empty()) {
    machine().quit_requested = true;
    return;
  }
  if (keys.front().time > time_) time_ = keys.front().time;
  deliver();
}

void FuzzBackend::poll() {
  // Each poll costs a little time, so a loop that only polls still reaches the next key and
  // quit_time.
  time_ += 1e-5;
  deliver();
}

// Keys are 0.1 apart: "3\nNAME\n" from 1 puts 3 at 1.0, N at 1.2 and the last Enter at 1.6.
// Delivery looks only at the front of the queue, so keys must be added in order of time.
void FuzzBackend::type(double start, std::string_view text) {
  double at = start;
  for (const char c : text) {
    keys.push_back({at, 0x1E, std::string(1, c == '\n' ? '\r' : c)});
    at += 0.1;
  }
}

void FuzzBackend::deliver() {
  while (!keys.empty() && keys.front().time <= time_) {
    machine().key_down(keys.front().make_code, keys.front().text);
    keys.pop_front();
  }
  if (time_ >= quit_time) machine().quit_requested = true;
}

void Workspace::write(const std::filesystem::path& relative, std::string_view bytes) const {
  const std::filesystem::path target = path() / relative;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream file(target, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + target.string());
}

std::optional<std::string> Workspace::read(const std::filesystem::path& relative) const {
  std::ifstream file(path() / relative, std::ios::binary);
  // Nothing means the file could not be opened; an empty file gives an empty string.
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return std::move(bytes).str();
}

std::vector<std::pair<std::string, std::string>> Workspace::snapshot() const {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path())) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = std::filesystem::relative(entry.path(), path()).string();
    files.emplace_back(relative, read(relative).value_or(std::string()));
  }
  // Directory order is unspecified; sorting lets two snapshots be compared with ==.
  std::sort(files.begin(), files.end());
  return files;
}

std::filesystem::path shipped_data_directory() {
#ifdef VORTAN_SOURCE_DATADIR
  return VORTAN_SOURCE_DATADIR;
#else
  return default_data_directory();
#endif
}

// There is always at least one part, even for empty input, so parts[0] exists. The parts are views
// into bytes, which must outlive them.
std::vector<std::string_view> split_parts(std::string_view bytes) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = bytes.find(PART_SEPARATOR);
    if (at == std::string_view::npos) {
      parts.push_back(bytes);
      return parts;
    }
    parts.push_back(bytes.substr(0, at));
    bytes.remove_prefix(at + PART_SEPARATOR.size());
  }
}

int line_count(std::string_view bytes) {
  int lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') ++lines;
    else if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) ++lines;
  }
  return lines;
}

std::size_t find_ignoring_case(std::string_view text, std::string_view part) {
  const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return found == text.end() ? std::string_view::npos : static_cast<std::size_t>(found - text.begin());
}

bool contains_ignoring_case(std::string_view text, std::string_view part) {
  return find_ignoring_case(text, part) != std::string_view::npos;
}

void expect_names_file(const ServiceError& error, std::string_view file, std::string_view bytes) {
  const std::string& detail = error.detail();
  const std::string report = "\"" + error.text() + "\" with detail \"" + detail + "\"";
  const std::size_t name_at = find_ignoring_case(detail, file);
  if (name_at == std::string_view::npos) violation(report + " does not name " + std::string(file));
  // A file that is not there, or a name that cannot be one, has no lines.
  if (error.text() == ERROR_FILE_NOT_FOUND || error.text() == "Bad file name") return;
  // What is wrong with the file as a whole is at no line of it.
  if (error.text() == ERROR_FILE_TOO_LARGE || error.text() == ERROR_FILE_ACCESS ||
      error.text() == game::NO_PLAYER_START_MESSAGE) {
    return;
  }
  // The position comes right after the file's name.
  const std::size_t at = detail.find(" line ", name_at);
  if (at == std::string::npos) violation(report + " names no line of " + std::string(file));
  // The 6 skips " line "; text without a number gives 0, which is refused below.
  const int line = std::atoi(detail.c_str() + at + 6);
  // One more than the line ends allows for a last line without its end.
  if (line < 1 || line > line_count(bytes) + 1) {
    violation(report + ": line " + std::to_string(line) + " is not in a file of " + std::to_string(line_count(bytes)) +
              " line ends");
  }
}

}  // namespace vortan::fuzz
