// Folders of their own under the system's temporary directory ($TMPDIR, else
// /tmp): for a replay of the launcher, a run of a tool, a test or a benchmark.
#pragma once

#include <filesystem>
#include <string_view>

namespace vortan {

// Makes a new, empty folder <prefix>-XXXXXX under the system's temporary
// directory and returns it; it stays until someone removes it. ServiceError
// "Path/File access error" when none can be made.
std::filesystem::path make_temporary_folder(std::string_view prefix);

// A new temporary folder, removed with everything in it when the object goes
// (unless kept).
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix = "vortan");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // `relative` inside the folder.
  std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }
  // Leaves the folder and its files in place when the object goes, for a
  // look after a failure.
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

}  // namespace vortan
