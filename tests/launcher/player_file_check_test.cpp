// The player's files checked when the launcher starts: a speed or progress
// file in which the game reads nothing is put back to its first-run content,
// saying what was there; a file that cannot be read and a damaged
// saved-games file are only reported.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "launcher/player_file_check.hpp"
#include "launcher_rig.hpp"
#include "player_files/formats.hpp"
#include "player_files/player_files.hpp"
#include "tests/support/unprivileged.hpp"

namespace vortan::launcher::testing {
namespace {

std::string empty_slots() { return player_files::empty_saved_games(); }

// Replaces the record of slot 4 and keeps its line end, with slots 0 to 3 before it and 5 to 9
// after it unchanged. The searched text must match what empty_slots() writes: if it were not
// found, replace() would throw std::out_of_range.
std::string with_slot_4(const std::string& record) {
  std::string slots = empty_slots();
  const std::string empty = "4,\"*Nothing\",0,0";
  return slots.replace(slots.find(empty), empty.size(), record);
}

struct RepairCase {
  const char* label;
  const char* file;
  std::string bytes;
  std::string after;   // the file's bytes after the check
  std::string report;  // a part of what the player is told; empty: nothing
};

TEST(PlayerFileCheck, PutsBackUnreadableSettingsAndReportsDamagedSaves) {
  const RepairCase cases[] = {
      // A kill while quitting used to leave the speed empty, and every start
      // after it stopped with "Input past end of file: speed.dat line 1".
      {"speed empty", "speed.dat", "", " 70 \r\n",
       "speed.dat was empty; it holds its first-run content \" 70 \\x0D\\x0A\" again"},
      {"speed blank", "speed.dat", "  \r\n", " 70 \r\n", "speed.dat held \"  \\x0D\\x0A\", nothing the game can read"},
      {"speed read", "speed.dat", "-10 \r\n", "-10 \r\n", ""},
      {"speed not a number", "speed.dat", "fast\r\n", "fast\r\n", ""},
      // Every pass of the game would wait for ages.
      {"speed beyond the keys", "speed.dat", "1e30\r\n", " 70 \r\n",
       "held \"1e30\\x0D\\x0A\", a speed beyond what the , and . keys reach"},
      // A pass of 200 s and a level intro of 27 minutes: the start looks hung.
      {"speed a million", "speed.dat", "1000000\r\n", " 70 \r\n",
       "held \"1000000\\x0D\\x0A\", a speed slower than the game plays (a pass of more than 1 s); it holds its "
       "first-run content"},
      {"speed the slowest played", "speed.dat", "5000\r\n", "5000\r\n", ""},
      {"speed at the keys' reach", "speed.dat", "-268435456\r\n", "-268435456\r\n", ""},
      {"flags empty", "game.dat", "", "0000\r\n",
       "game.dat was empty; it holds its first-run content \"0000\\x0D\\x0A\" again"},
      // The game reads an empty flag text in an empty line, and plays on.
      {"flags an empty line", "game.dat", "\r\n", "\r\n", ""},
      {"flags read", "game.dat", "1101\r\n", "1101\r\n", ""},
      // The game reads an empty flag text there and goes on: nothing to mend.
      {"flags after an empty line", "game.dat", "\r\n1111\r\n", "\r\n1111\r\n", ""},
      {"saves damaged", "GFX/SM.gfx", with_slot_4("4,Pa,t,1,50"), with_slot_4("4,Pa,t,1,50"),
       "SM.gfx does not hold the ten saved games in order, slots 0 to 9; it is left as it is, and a save into it "
       "is refused"},
      // The game reads an unquoted name as well as a quoted one.
      {"saves with a name unquoted", "GFX/SM.gfx", "0,Ann,5,60\r\n" + empty_slots().substr(16),
       "0,Ann,5,60\r\n" + empty_slots().substr(16), ""},
      {"saves whole", "GFX/SM.gfx", empty_slots(), empty_slots(), ""},
  };
  for (const RepairCase& c : cases) {
    TemporaryFolder scratch;
    const auto directory = scratch.path() / "vortan";
    player_files::make_first_run_files(directory);
    write_file(directory / c.file, c.bytes);
    const std::vector<std::string> reports = check_player_files(directory);
    EXPECT_EQ(read_file(directory / c.file), c.after) << c.label;
    if (c.report.empty()) {
      EXPECT_TRUE(reports.empty()) << c.label << ": " << (reports.empty() ? "" : reports[0]);
    } else {
      ASSERT_EQ(reports.size(), 1u) << c.label;
      EXPECT_NE(reports[0].find((directory / c.file).string().substr(0, directory.string().size())), std::string::npos);
      EXPECT_NE(reports[0].find(c.report), std::string::npos) << c.label << ": " << reports[0];
    }
    int entries = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
      entries += entry.is_regular_file();
    EXPECT_EQ(entries, 3) << c.label << ": no temporary file is left";
  }
}

// A file the launcher cannot read is not damage: it is reported with the
// reason and left, whatever the game would read in it.
TEST(PlayerFileCheck, AFileThatCannotBeReadIsReportedAndLeft) {
  struct Case {
    const char* label;
    std::function<void(const std::filesystem::path&)> make;  // makes game.dat
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", [](const auto& p) { std::filesystem::create_directories(p / "inside"); },
       "Path/File access error: it is a folder"},
      {"too large", [](const auto& p) { write_file(p, "1111\r\n" + std::string(1 << 20, ' ')); },
       "File too large: it is larger than 1048576 bytes"},
      {"a pipe", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "Path/File access error: it is not a plain file"},
      {"no permission",
       [](const auto& p) {
         write_file(p, "1111\r\n");
         std::filesystem::permissions(p, std::filesystem::perms::none);
       },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    TemporaryFolder scratch;
    const auto directory = scratch.path() / "vortan";
    player_files::make_first_run_files(directory);
    std::filesystem::remove(directory / "game.dat");
    c.make(directory / "game.dat");
    const auto before = std::filesystem::status(directory / "game.dat").type();
    // As a player without privileges: root reads a file it may not.
    const std::optional<std::string> reports = test_support::run_unprivileged(
        [&] {
          std::string joined;
          for (const std::string& report : check_player_files(directory)) joined += report + "\n";
          return joined;
        },
        {scratch.path()});
    if (!reports) GTEST_SKIP() << "the tests run as root and cannot give up its ids here";
    EXPECT_EQ(std::count(reports->begin(), reports->end(), '\n'), 1) << c.label << ": " << *reports;
    EXPECT_NE(reports->find("game.dat cannot be read (" + std::string(c.reason) + "); it is left as it is"),
              std::string::npos)
        << c.label << ": " << *reports;
    EXPECT_EQ(std::filesystem::status(directory / "game.dat").type(), before) << c.label;
    std::filesystem::permissions(directory / "game.dat", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    if (std::filesystem::is_regular_file(directory / "game.dat")) {
      EXPECT_EQ(read_file(directory / "game.dat").substr(0, 6), "1111\r\n") << c.label;
    }
  }
}

}  // namespace
}  // namespace vortan::launcher::testing
