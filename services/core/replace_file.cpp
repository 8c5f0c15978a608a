// Replacing a file by a complete new one in a single step of the file system,
// so that a reader finds either the old file or the new one, never a gap or a
// half-written file. Used where a program keeps data the player must not lose
// (the saved games and the progress flags of the game).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/file_names.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

// Forces the directory's list of names to the disk, so the new name survives
// a crash of the machine too.
void sync_directory(const std::filesystem::path& directory) {
  const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

void Services::replace_file(std::string_view old_name, std::string_view new_name) {
  const std::string detail = "replace_file " + std::string(old_name) + " " + std::string(new_name);
  const auto source = detail::find_path(places_.working_directory, detail::name_components(old_name));
  std::error_code error;
  if (!source || !std::filesystem::is_regular_file(*source, error)) {
    throw ServiceError(std::string(ERROR_FILE_NOT_FOUND), detail);
  }
  const auto target = detail::path_for_writing(places_.working_directory, detail::name_components(new_name), new_name);
  // rename(2) swaps the name over in one step when the target exists.
  if (std::rename(source->c_str(), target.c_str()) != 0) throw ServiceError(std::strerror(errno), detail);
  sync_directory(target.parent_path());
}

}  // namespace vortan
