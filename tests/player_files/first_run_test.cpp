// The files a new player starts with, made where they are missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_files/player_files.hpp"
#include "tests/support/files.hpp"
#include "tests/support/temporary_folder.hpp"

namespace vortan::player_files::testing {
namespace {

using vortan::TemporaryFolder;
using vortan::test_support::read_file;
using vortan::test_support::write_file;

TEST(FirstRun, FirstRunMakesTheFilesTheProgramsExpect) {
  TemporaryFolder scratch;
  const auto directory = scratch.path() / "deep" / "vortan";
  const auto created = make_first_run_files(directory);
  EXPECT_EQ(created, (std::vector<std::string>{"game.dat", "GFX\\SM.gfx", "speed.dat"}));

  // Four unset flags; ten empty slots numbered 0 to 9 with the reserved name
  // (8 characters, so no padding), level 0 and health 0, no blanks outside the
  // name; the speed of 70 as the game prints numbers: blank, digits, blank.
  EXPECT_EQ(read_file(directory / "game.dat"), "0000\r\n");
  std::string slots;
  for (char digit = '0'; digit <= '9'; ++digit) slots += std::string(1, digit) + ",\"*Nothing\",0,0\r\n";
  EXPECT_EQ(read_file(directory / "GFX" / "SM.gfx"), slots);
  EXPECT_EQ(read_file(directory / "speed.dat"), " 70 \r\n");
  // Nothing else: no temporary files left behind.
  int entries = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 3);
}

TEST(FirstRun, ExistingFilesAreNeverOverwritten) {
  TemporaryFolder scratch;
  const auto directory = scratch.path() / "vortan";
  make_first_run_files(directory);
  write_file(directory / "game.dat", "1101\r\n");
  write_file(directory / "speed.dat", "-10 \r\n");
  std::filesystem::remove(directory / "GFX" / "SM.gfx");

  // Only the missing file comes back.
  EXPECT_EQ(make_first_run_files(directory), (std::vector<std::string>{"GFX\\SM.gfx"}));
  EXPECT_EQ(read_file(directory / "game.dat"), "1101\r\n");
  EXPECT_EQ(read_file(directory / "speed.dat"), "-10 \r\n");
  EXPECT_EQ(make_first_run_files(directory), std::vector<std::string>{});
}

TEST(FirstRun, NamesInAnotherCaseCountAsThere) {
  // The programs find "gfx\sm.gfx" and "GFX\SM.gfx" alike; so does the first run.
  TemporaryFolder scratch;
  const auto directory = scratch.path() / "vortan";
  write_file(directory / "gfx" / "sm.gfx", "saved\r\n");
  write_file(directory / "GAME.DAT", "0001\r\n");
  EXPECT_EQ(make_first_run_files(directory), (std::vector<std::string>{"speed.dat"}));
  EXPECT_FALSE(std::filesystem::exists(directory / "GFX"));
  EXPECT_FALSE(std::filesystem::exists(directory / "game.dat"));
  EXPECT_EQ(read_file(directory / "GAME.DAT"), "0001\r\n");
  EXPECT_EQ(read_file(directory / "gfx" / "sm.gfx"), "saved\r\n");
}

// A write killed before its rename leaves its new file behind under a name of
// its own; the next first run removes those, and nothing else.
TEST(FirstRun, WhatKilledWritesLeftIsRemoved) {
  TemporaryFolder scratch;
  const auto directory = scratch.path() / "vortan";
  make_first_run_files(directory);
  write_file(directory / "speed.dat.vortan-Ab12Cd", " 60 ");
  write_file(directory / "GFX" / "SM2.gfx.vortan-x9Y8z7", "0,");
  write_file(directory / "speed.dat.backup", "mine");
  write_file(directory / "GFX" / "SM2.gfx", "mine too");
  EXPECT_TRUE(make_first_run_files(directory).empty());
  EXPECT_FALSE(std::filesystem::exists(directory / "speed.dat.vortan-Ab12Cd"));
  EXPECT_FALSE(std::filesystem::exists(directory / "GFX" / "SM2.gfx.vortan-x9Y8z7"));
  EXPECT_EQ(read_file(directory / "speed.dat.backup"), "mine");
  EXPECT_EQ(read_file(directory / "GFX" / "SM2.gfx"), "mine too");
}

}  // namespace
}  // namespace vortan::player_files::testing
