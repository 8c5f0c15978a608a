// The player's files checked when the launcher starts: a speed or progress
// file the game cannot read is put back to its first-run content, saying
// what was there; a damaged saved-games file is only reported.
#include <gtest/gtest.h>

#include <string>

#include "launcher/player_file_check.hpp"
#include "launcher/player_files.hpp"
#include "launcher_rig.hpp"

namespace vortan::launcher::testing {
namespace {

// A record is 16 characters and its line end 2, so slot n starts at byte 18 * n and the whole text
// has 180 bytes. The cases below cut it by these numbers, so a change to the record's length must
// be carried over to them.
std::string empty_slots() {
  std::string slots;
  for (int slot = 0; slot < 10; ++slot) slots += std::to_string(slot) + ",\"*Nothing\",0,0\r\n";
  return slots;
}

// Replaces the record of slot 4 and keeps its line end, with slots 0 to 3 before it and 5 to 9
// after it unchanged. The searched text must match what empty_slots() writes: if it were not
// found, replace() would throw std::out_of_range.
std::string with_slot_4(const std::string& record) {
  std::string slots = empty_slots();
  const std::string empty = "4,\"*Nothing\",0,0";
  return slots.replace(slots.find(empty), empty.size(), record);
}

struct SavedGamesCase {
  const char* label;
  std::string bytes;
  // Slots that can be read before the first bad record, counted from slot 0; this is also the
  // number of the first slot lost.
  int loadable;
  // Not the same as loadable being 10: an eleventh record leaves all ten slots loadable, but the
  // file is not whole.
  bool whole;
};

TEST(SavedGamesCheck, CountsTheSlotsTheGameLoadsAsSaved) {
  // In the second case substr(18, 160) skips slot 0, which is written by hand with blanks, and
  // drops the last line end. In the cases that damage slot 4, the good records after it do not
  // count, so loadable is 4 and not 9.
  const SavedGamesCase cases[] = {
      {"ten empty slots", empty_slots(), 10, true},
      {"spaces, an empty line, no last line end",
       " 0 , \"*Nothing\" ,0,0\r\n\r\n" + empty_slots().substr(18, 9 * 18 - 2), 10, true},
      {"a field too many", with_slot_4("4,Pa,t,1,50"), 4, false},
      {"a line end in a name", with_slot_4("4,\"Pa\rt     \",1,50"), 4, false},
      {"a field too few", with_slot_4("4,\"Pat     \",1"), 4, false},
      {"a quote in a name", with_slot_4("4,\"Pa\"t    \",1,50"), 4, false},
      {"slots out of order", with_slot_4("5,\"Pat     \",1,50"), 4, false},
      {"nine records", empty_slots().substr(0, 9 * 18), 9, false},
      {"an eleventh record", empty_slots() + "10,\"Extra   \",1,1\r\n", 10, false},
      {"empty", "", 0, false},
  };
  for (const SavedGamesCase& c : cases) {
    const SavedGamesCheck check = check_saved_games(c.bytes);
    EXPECT_EQ(check.loadable, c.loadable) << c.label;
    EXPECT_EQ(check.whole, c.whole) << c.label;
  }
}

struct RepairCase {
  const char* label;
  const char* file;
  std::string bytes;
  std::string after;   // the file's bytes after the check
  std::string report;  // a part of what the player is told; empty: nothing
};

TEST(PlayerFileCheck, PutsBackUnreadableSettingsAndReportsDamagedSaves) {
  // The doubled backslashes stand for a single one in the report, which spells a line end out as
  // the visible characters \x0D\x0A. A file is put back only when it holds nothing to read: "fast"
  // is no number, yet it stays as it is.
  const RepairCase cases[] = {
      // A kill while quitting used to leave the speed empty, and every start
      // after it stopped with "Input past end of file: speed.dat line 1".
      {"speed empty", "speed.dat", "", " 70 \r\n",
       "speed.dat was empty; it holds its first-run content \" 70 \\x0D\\x0A\" again"},
      {"speed blank", "speed.dat", "  \r\n", " 70 \r\n", "speed.dat held \"  \\x0D\\x0A\", nothing the game can read"},
      {"speed read", "speed.dat", "-10 \r\n", "-10 \r\n", ""},
      {"speed not a number", "speed.dat", "fast\r\n", "fast\r\n", ""},
      {"flags empty", "game.dat", "", "0000\r\n",
       "game.dat was empty; it holds its first-run content \"0000\\x0D\\x0A\" again"},
      {"flags an empty line", "game.dat", "\r\n", "0000\r\n",
       "game.dat held \"\\x0D\\x0A\", nothing the game can read"},
      {"flags read", "game.dat", "1101\r\n", "1101\r\n", ""},
      {"saves damaged", "GFX/SM.gfx", with_slot_4("4,Pa,t,1,50"), with_slot_4("4,Pa,t,1,50"),
       "SM.gfx is damaged at slot 4: slots 4 to 9 cannot be read; it is left as it is"},
      {"saves whole", "GFX/SM.gfx", empty_slots(), empty_slots(), ""},
  };
  for (const RepairCase& c : cases) {
    TemporaryFolder scratch;
    const auto directory = scratch.path() / "vortan";
    // Makes all three files in their first-run state, so after one is overwritten the other two
    // give no report and exactly one can be expected.
    prepare_player_directory(directory);
    write_file(directory / c.file, c.bytes);
    const std::vector<std::string> reports = check_player_files(directory);
    EXPECT_EQ(read_file(directory / c.file), c.after) << c.label;
    if (c.report.empty()) {
      EXPECT_TRUE(reports.empty()) << c.label << ": " << (reports.empty() ? "" : reports[0]);
    } else {
      // Must stop the test on failure, because reports[0] below does not exist in an empty list.
      ASSERT_EQ(reports.size(), 1u) << c.label;
      // The substr() leaves just the directory part of the path, so the report has to name the
      // player's folder as well as the file.
      EXPECT_NE(reports[0].find((directory / c.file).string().substr(0, directory.string().size())), std::string::npos);
      EXPECT_NE(reports[0].find(c.report), std::string::npos) << c.label << ": " << reports[0];
    }
    // No "speed.dat.new" or the like may stay beside the file, whether or not it was put back.
    EXPECT_FALSE(std::filesystem::exists(directory / (std::string(c.file) + ".new"))) << c.label;
  }
}

TEST(PlayerFileCheck, AFolderInPlaceOfTheSpeedIsReportedAsNotMended) {
  TemporaryFolder scratch;
  const auto directory = scratch.path() / "vortan";
  prepare_player_directory(directory);
  std::filesystem::remove(directory / "speed.dat");
  // The inner folder keeps speed.dat from being empty, and a folder with something in it can be
  // neither removed by a plain remove nor replaced by renaming a file over it.
  std::filesystem::create_directories(directory / "speed.dat" / "inside");
  const std::vector<std::string> reports = check_player_files(directory);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("speed.dat could not be read (Path/File access error), and it could not be put back"),
            std::string::npos)
      << reports[0];
  // The failed repair must not have deleted what stood in the way.
  EXPECT_TRUE(std::filesystem::is_directory(directory / "speed.dat" / "inside"));
}

}  // namespace
}  // namespace vortan::launcher::testing
