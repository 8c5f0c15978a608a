// Folders of a test: a fresh one that is removed with everything in it when
// the test is done (the services' TemporaryFolder, which the tools and the
// launcher use too), and a current directory for the life of an object.
#pragma once

#include <filesystem>

#include "vortan/temporary_folder.hpp"

namespace vortan::test_support {

using vortan::TemporaryFolder;

// Makes `path` the process's current directory until the object goes; the
// headless backend writes its snapshots into the current directory.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& path);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

  // The current directory before this one.
  const std::filesystem::path& previous() const { return previous_; }

 private:
  std::filesystem::path previous_;
};

}  // namespace vortan::test_support
