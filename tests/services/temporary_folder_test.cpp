// The temporary folders of the launcher's replays, the tools and the tests:
// each is new and empty, goes with everything in it unless kept, and a
// folder that cannot be made is a clear error, never a folder shared by
// chance.
#include "vortan/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "vortan/read_file.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

TEST(TemporaryFolder, IsNewAndEmptyAndGoesWithItsFiles) {
  std::filesystem::path seen;
  {
    const TemporaryFolder first("vortan-folder-test");
    const TemporaryFolder second("vortan-folder-test");
    seen = first.path();
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(first.path().parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(first.path().filename().string().rfind("vortan-folder-test-", 0), 0u) << first.path();
    EXPECT_TRUE(std::filesystem::is_empty(first.path()));
    std::filesystem::create_directories(first / "GFX");
    std::ofstream(first / "GFX" / "SM.gfx") << "bytes";
  }
  EXPECT_FALSE(std::filesystem::exists(seen));
}

TEST(TemporaryFolder, KeptOneStays) {
  std::filesystem::path kept;
  {
    TemporaryFolder folder("vortan-folder-test");
    kept = folder.path();
    std::ofstream(folder / "speed.dat") << " 70 \r\n";
    folder.keep();
  }
  EXPECT_TRUE(std::filesystem::exists(kept / "speed.dat"));
  std::filesystem::remove_all(kept);
  // A folder made without an owner stays too.
  const std::filesystem::path made = make_temporary_folder("vortan-folder-test");
  EXPECT_TRUE(std::filesystem::is_directory(made));
  std::filesystem::remove_all(made);
}

TEST(TemporaryFolder, OneThatCannotBeMadeIsAnAccessError) {
  const TemporaryFolder parent("vortan-folder-test");
  std::ofstream(parent / "a-file") << "not a folder";
  const char* before = std::getenv("TMPDIR");
  const std::string restore = before != nullptr ? before : "";
  ::setenv("TMPDIR", (parent / "a-file").c_str(), 1);
  try {
    make_temporary_folder("vortan-folder-test");
    ADD_FAILURE() << "a folder was made under a file";
  } catch (const ServiceError& error) {
    EXPECT_EQ(error.text(), ERROR_FILE_ACCESS);
  }
  if (before != nullptr) ::setenv("TMPDIR", restore.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace vortan
