/*
 * Makes a uniquely named folder under the system's temporary directory and ties it to an object
 * whose destructor deletes the folder with its contents, unless the object was marked as kept.
 */
#include "vortan/temporary_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "vortan/read_file.hpp"
#include "vortan/services.hpp"

namespace vortan {

std::filesystem::path make_temporary_folder(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path under = std::filesystem::temp_directory_path(error);
  if (error) throw ServiceError(std::string(ERROR_FILE_ACCESS), "no temporary directory: " + error.message());
  std::string pattern = (under / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp overwrites the six X in place, so on success pattern itself is the finished path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw ServiceError(std::string(ERROR_FILE_ACCESS),
                       "cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
  }
  return pattern;
}

TemporaryFolder::TemporaryFolder(std::string_view prefix) : path_(make_temporary_folder(prefix)) {}

TemporaryFolder::~TemporaryFolder() {
  if (kept_) return;
  // Passing an error code keeps remove_all from throwing filesystem errors out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vortan
