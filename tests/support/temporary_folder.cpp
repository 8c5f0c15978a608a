/*
 * Switches the process-wide current directory and switches back on destruction, ignoring a failure
 * there because a destructor must not throw.
 */
#include "tests/support/temporary_folder.hpp"

#include <system_error>

namespace vortan::test_support {

CurrentDirectory::CurrentDirectory(const std::filesystem::path& path) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path);
}

CurrentDirectory::~CurrentDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace vortan::test_support
