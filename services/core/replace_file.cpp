// Replacing a file by a complete new one in a single step of the file system,
// so that a reader finds either the old file or the new one, never a gap or a
// half-written file. Used where a program keeps data the player must not lose
// (the saved games and the progress flags of the game).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "vortan/services.hpp"

namespace vortan {

namespace {

namespace fs = std::filesystem;

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The path in `directory` of a name with "\" separators: each part is the
// existing entry whose name matches without regard to case, or the part as
// spelt when there is none.
fs::path place_in(const fs::path& directory, std::string_view name) {
  fs::path path = directory;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (!part.empty()) {
      fs::path chosen = path / std::string(part);
      std::error_code error;
      if (fs::is_directory(path, error)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
          if (same_ignoring_case(entry.path().filename().string(), part)) {
            chosen = entry.path();
            break;
          }
        }
      }
      path = chosen;
    }
    start = end + 1;
  }
  return path;
}

// Forces the directory's list of names to the disk, so the new name survives
// a crash of the machine too.
void sync_directory(const fs::path& directory) {
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

void Services::replace_file(std::string_view old_name, std::string_view new_name) {
  const std::string detail = "replace_file " + std::string(old_name) + " " + std::string(new_name);
  const fs::path source = place_in(places_.working_directory, old_name);
  const fs::path target = place_in(places_.working_directory, new_name);
  std::error_code error;
  if (!fs::is_regular_file(source, error)) throw ServiceError(std::string(ERROR_FILE_NOT_FOUND), detail);
  // rename(2) swaps the name over in one step when the target exists.
  fs::rename(source, target, error);
  if (error) throw ServiceError(error.message(), detail);
  sync_directory(target.parent_path());
}

}  // namespace vortan
