// Folders of a test: a fresh one that is removed with everything in it when
// the test is done, and a current directory for the life of an object.
#pragma once

#include <filesystem>
#include <string>

namespace vortan::test_support {

// A new, empty folder under the system's temporary directory, named
// <prefix>-XXXXXX; removed with its contents by the destructor.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix = "vortan-test");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // `relative` inside the folder.
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

 private:
  std::filesystem::path path_;
};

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
