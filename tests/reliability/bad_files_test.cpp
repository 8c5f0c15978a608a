// Bad files of every kind, for every file the game reads: missing, empty, cut
// short, out-of-range values, non-numbers, binary junk, huge. Each run of the
// built game either plays on or stops with status 1 and the error of its kind
// naming the file; no file of the player's changes except as the rules say
// (the speed is written back at the end, a save rewrites the saved games, an
// ending sets its flags), and the shipped pictures and levels never change.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "program_runs.hpp"

namespace vortan::reliability {
namespace {

// What the game does in the run.
enum class Play {
  START,   // the intro, a second of level 1, quit
  SAVE,    // the same with F2 into slot 3 as "Pat"
  RESUME,  // "LW.CHK" holds -1: slot 4 of the saved games
  ENDING,  // practice level 1 completed, which sets flags in "game.dat"
};
enum class Folder { PLAYER, DATA };

struct BadFile {
  const char* name;
  Play play;
  Folder folder;
  const char* file;                  // path under its folder
  std::optional<std::string> bytes;  // none: the file is missing
  int status;
  std::vector<std::string> message;  // parts of the error on standard error
  // Player files that end up different, with their bytes.
  std::map<std::string, std::string> changed = {};
};

void PrintTo(const BadFile& row, std::ostream* out) { *out << row.name; }

constexpr std::size_t HUGE_SIZE = 4 << 20;

std::string repeated(const std::string& unit, std::size_t size = HUGE_SIZE) {
  std::string bytes;
  while (bytes.size() < size) bytes += unit;
  return bytes;
}

const std::string JUNK("\x01\xff\xfe\x00\x80\x1b[2J\x7f\x03\x04", 13);

std::string data_file(const std::string& name) { return read_file(fuzz::shipped_data_directory() / name); }

std::string with_slot(int slot, const std::string& record, std::string records = empty_slots()) {
  const std::string empty = std::to_string(slot) + ",\"*Nothing\",0,0";
  records.replace(records.find(empty), empty.size(), record);
  return records;
}

// A practice level whose exit pass stands just right of the player.
const char* const PRACTICE_LEVEL_BESIDE_THE_EXIT = "20,0,100,100,4\r\n12,0,110,100\r\n0,0,0,0,0,0\r\n";

const char* const START_SCRIPT = "at 1 press SPACE\n+0.1 release SPACE\n+1 quit\n";
const char* const SAVE_SCRIPT =
    "at 1 press SPACE\n+0.1 release SPACE\n+0.5 press F2\n+0.1 release F2\n"
    "+0.5 type 3{ENTER}\n+0.5 type Pat{ENTER}\n+1 quit\n";
// Walk into the exit, give the (empty) code of a practice level, a key at
// "Press a key...".
const char* const ENDING_SCRIPT =
    "at 1 press SPACE\n+0.1 release SPACE\nat 2 press RIGHT\n+0.5 release RIGHT\n"
    "at 4 type {ENTER}\nat 30 press SPACE\n+0.1 release SPACE\nat 40 quit\n";

const std::string SAVED_SLOT_3 = with_slot(3, "3,\"Pat     \",1,100");

// clang-format off
const BadFile ROWS[] = {
    // ---- The sprite list ----
    {"SpriteListMissing", Play::START, Folder::DATA, "GFX/GFXLIST.LST", std::nullopt, 1,
     {"File not found", "GFX\\GFXLIST.LST"}},
    {"SpriteListEmpty", Play::START, Folder::DATA, "GFX/GFXLIST.LST", "", 1,
     {"Input past end of file", "GFX\\GFXLIST.LST line 1"}},
    {"SpriteListCutShort", Play::START, Folder::DATA, "GFX/GFXLIST.LST", "LUP,10,7\r\nLDN,10", 1,
     {"Input past end of file", "GFX\\GFXLIST.LST line 2"}},
    {"SpriteListSizeOutOfRange", Play::START, Folder::DATA, "GFX/GFXLIST.LST", "LUP,70,10\r\n", 1,
     {"Illegal function call", "GFX\\GFXLIST.LST entry 1, line 1"}},
    {"SpriteListSizeNegative", Play::START, Folder::DATA, "GFX/GFXLIST.LST", "LUP,-1,-1\r\n", 1,
     {"Illegal function call", "off the screen", "GFX\\GFXLIST.LST entry 1, line 1"}},
    // The junk name is shown with its control characters escaped.
    // A size that is not a number is 0: a picture of one pixel.
    {"SpriteListNonNumbers", Play::START, Folder::DATA, "GFX/GFXLIST.LST",
     "LUP,ten,seven\r\n" + data_file("GFX/GFXLIST.LST").substr(std::string("LUP,10,7\r\n").size()), 0, {}},
    {"SpriteListJunk", Play::START, Folder::DATA, "GFX/GFXLIST.LST", JUNK + ",1,1\r\n", 1,
     {"Bad file name", "GFX\\\\x01", "\\x00\x80\\x1B[2J", "GFX\\GFXLIST.LST entry 1, line 1"}},
    {"SpriteListHugeAfterItsEntries", Play::START, Folder::DATA, "GFX/GFXLIST.LST",
     data_file("GFX/GFXLIST.LST") + repeated("LUP,99,99\r\n"), 1, {"File too large", "GFX\\GFXLIST.LST is larger than 1048576 bytes"}},

    // ---- A picture ----
    {"PictureMissing", Play::START, Folder::DATA, "GFX/LUP.GFX", std::nullopt, 1,
     {"File not found", "GFX\\LUP.GFX", "GFX\\GFXLIST.LST entry 1, line 1"}},
    {"PictureCutShort", Play::START, Folder::DATA, "GFX/LUP.GFX", "0,0,1\r\n1,0", 1,
     {"Input past end of file", "GFX\\LUP.GFX line 2"}},
    // Points off the screen are dropped; an empty picture is an empty image.
    {"PictureEmpty", Play::START, Folder::DATA, "GFX/LUP.GFX", "", 0, {}},
    {"PicturePointsOffTheScreen", Play::START, Folder::DATA, "GFX/LUP.GFX", "400,300,15\r\n-5,-5,15\r\n", 0, {}},
    {"PictureNonNumbers", Play::START, Folder::DATA, "GFX/LUP.GFX", "one,two,red\r\n", 0, {}},
    {"PictureJunk", Play::START, Folder::DATA, "GFX/LUP.GFX", JUNK, 1, {"Input past end of file", "GFX\\LUP.GFX line 1"}},
    {"PictureHuge", Play::START, Folder::DATA, "GFX/LUP.GFX", repeated("1,1,4\r\n"), 1,
     {"File too large", "GFX\\LUP.GFX is larger than 1048576 bytes"}},

    // ---- A level ----
    {"LevelMissing", Play::START, Folder::DATA, "levels/level1", std::nullopt, 1,
     {"File not found", "levels\\level1"}},
    {"LevelEmpty", Play::START, Folder::DATA, "levels/level1", "", 1,
     {"The level has no player start record (kind 20): levels\\level1"}},
    {"LevelCutShort", Play::START, Folder::DATA, "levels/level1", "20,0,100,100,4\r\n0,0,5", 1,
     {"Input past end of file", "levels\\level1, record 2, line 2"}},
    {"LevelTooManyCannons", Play::START, Folder::DATA, "levels/level1", repeated("1,0,50,50,50,90,0,1\r\n", 21 * 21), 1,
     {"more than 20 laser cannons", "levels\\level1, record 21, line 21"}},
    {"LevelFieldOutOfRange", Play::START, Folder::DATA, "levels/level1", "7,0,10,20,40000,20,0,1\r\n", 1,
     {"does not fit a 16-bit field", "levels\\level1, record 1, line 1"}},
    {"LevelQuadNumberOutOfRange", Play::START, Folder::DATA, "levels/level1", "10,1,5,1,80,40,1,2\r\n", 1,
     {"Quad cannon number 5", "levels\\level1, record 1, line 1"}},
    {"LevelImageOffTheScreen", Play::START, Folder::DATA, "levels/level1", "5,0,318,100,1\r\n", 1,
     {"Illegal function call", "levels\\level1, record 1, line 1"}},
    // A non-number reads as 0: a start at (0, 0) is above the playfield.
    {"LevelNonNumbers", Play::START, Folder::DATA, "levels/level1", "20,0,abc,def,4\r\n", 1,
     {"player start (0, 0)", "levels\\level1, record 1, line 1"}},
    {"LevelJunk", Play::START, Folder::DATA, "levels/level1", "20,0" + JUNK, 1, {"levels\\level1"}},
    {"LevelHuge", Play::START, Folder::DATA, "levels/level1", repeated("8,0\r\n") + data_file("levels/level1"), 1,
     {"File too large", "levels\\level1 is larger than 1048576 bytes"}},
    // Half a pixel off the right edge test, the player walks off the screen.
    {"LevelStartNotAWholePixel", Play::START, Folder::DATA, "levels/level1", "20,0,311.5,100,4\r\n0,0,0,0,0,0\r\n", 1,
     {"The player start (311.5, 100) is not a whole pixel", "levels\\level1, record 1, line 1"}},
    {"LevelWithoutAStart", Play::START, Folder::DATA, "levels/level1", "12,0,200,50\r\n0,0,0,0,0,0\r\n", 1,
     {"The level has no player start record (kind 20): levels\\level1"}},

    // ---- "LW.CHK", the level to start with ----
    {"StartLevelMissing", Play::START, Folder::PLAYER, "LW.CHK", std::nullopt, 1, {"File not found", "LW.CHK"}},
    {"StartLevelEmpty", Play::START, Folder::PLAYER, "LW.CHK", "", 1, {"Input past end of file", "LW.CHK line 1"}},
    {"StartLevelOnlyALineEnd", Play::START, Folder::PLAYER, "LW.CHK", "\r\n", 1,
     {"Input past end of file", "LW.CHK line 2"}},
    {"StartLevelWithoutALevelFile", Play::START, Folder::PLAYER, "LW.CHK", "99\r\n", 1,
     {"File not found", "levels\\level99"}},
    {"StartLevelNonNumber", Play::START, Folder::PLAYER, "LW.CHK", "abc\r\n", 1, {"File not found", "levels\\level0"}},
    {"StartLevelJunk", Play::START, Folder::PLAYER, "LW.CHK", JUNK, 1, {"File not found", "levels\\level0"}},
    {"StartLevelHuge", Play::START, Folder::PLAYER, "LW.CHK", "2\r\n" + repeated("junk\r\n"), 1,
     {"File too large", "LW.CHK is larger than 1048576 bytes"}},

    // ---- "LG.FLG", the slot to resume ----
    {"ResumeSlotMissing", Play::RESUME, Folder::PLAYER, "LG.FLG", std::nullopt, 1, {"File not found", "LG.FLG"}},
    {"ResumeSlotEmpty", Play::RESUME, Folder::PLAYER, "LG.FLG", "", 1, {"Input past end of file", "LG.FLG line 1"}},
    {"ResumeSlotOutOfRange", Play::RESUME, Folder::PLAYER, "LG.FLG", "12\r\n", 1,
     {"The saved-game slot 12 is not one of 0 to 9: LG.FLG line 1"}},
    {"ResumeSlotNegative", Play::RESUME, Folder::PLAYER, "LG.FLG", "-3\r\n", 1,
     {"The saved-game slot -3 is not one of 0 to 9: LG.FLG line 1"}},
    // Slot 0 is empty: its level 0 has no level file.
    {"ResumeSlotNonNumber", Play::RESUME, Folder::PLAYER, "LG.FLG", "abc\r\n", 1, {"File not found", "levels\\level0"}},
    {"ResumeSlotHuge", Play::RESUME, Folder::PLAYER, "LG.FLG", "4\r\n" + repeated(JUNK), 1,
     {"File too large", "LG.FLG is larger than 1048576 bytes"}},

    // ---- "GFX\SM.gfx", the saved games ----
    {"SavedGamesMissingAtASave", Play::SAVE, Folder::PLAYER, "GFX/SM.gfx", std::nullopt, 1,
     {"File not found", "GFX\\SM.gfx"}},
    {"SavedGamesMissingAtAResume", Play::RESUME, Folder::PLAYER, "GFX/SM.gfx", std::nullopt, 1,
     {"File not found", "SM.gfx"}},
    // A save into a damaged file writes nothing, says so on the status line
    // and plays on.
    {"SavedGamesEmptyAtASave", Play::SAVE, Folder::PLAYER, "GFX/SM.gfx", "", 0, {}},
    {"SavedGamesCutShortAtASave", Play::SAVE, Folder::PLAYER, "GFX/SM.gfx", empty_slots().substr(0, 100), 0, {}},
    // A field too many, or a line end inside a name, shifts every item after
    // it: the save once rewrote slots 5 to 9 as garbage.
    {"SavedGamesFieldTooManyAtASave", Play::SAVE, Folder::PLAYER, "GFX/SM.gfx", with_slot(4, "4,Pa,t,1,50"), 0, {}},
    {"SavedGamesLineEndInANameAtASave", Play::SAVE, Folder::PLAYER, "GFX/SM.gfx", with_slot(4, "4,\"Pa\rt     \",1,50"), 0, {}},
    // Only a health whose bar cannot be drawn stops the game, and it is
    // refused at the start, naming file and slot; any other health plays.
    {"SavedHealthOutOfRange", Play::RESUME, Folder::PLAYER, "GFX/SM.gfx", with_slot(4, "4,\"Pat     \",1,-1e30"), 1,
     {"The saved health -1000000015047466219876688855040 cannot be shown on the health bar: GFX\\SM.gfx slot 4, "
      "line 5"}},
    {"SavedHealthJustTooHigh", Play::RESUME, Folder::PLAYER, "GFX/SM.gfx", with_slot(4, "4,\"Pat     \",1,32678"), 1,
     {"The saved health 32678 cannot be shown", "GFX\\SM.gfx slot 4"}},
    {"SavedHealthJustTooLow", Play::RESUME, Folder::PLAYER, "GFX/SM.gfx", with_slot(4, "4,\"Pat     \",1,-32870"), 1,
     {"The saved health -32870 cannot be shown", "GFX\\SM.gfx slot 4"}},
    {"SavedHealthAboveFullPlays", Play::RESUME, Folder::PLAYER, "GFX/SM.gfx", with_slot(4, "4,\"Pat     \",1,150"), 0, {}},
    {"SavedHealthNegativePlays", Play::RESUME, Folder::PLAYER, "GFX/SM.gfx", with_slot(4, "4,\"Pat     \",1,-5"), 0, {}},
    {"SavedHealthHighestThatPlays", Play::RESUME, Folder::PLAYER, "GFX/SM.gfx", with_slot(4, "4,\"Pat     \",1,32677"), 0,
     {}},
    {"SavedHealthLowestThatPlays", Play::RESUME, Folder::PLAYER, "GFX/SM.gfx", with_slot(4, "4,\"Pat     \",1,-32869"), 0,
     {}},
    {"SavedGamesCutShortAtAResume", Play::RESUME, Folder::PLAYER, "GFX/SM.gfx", empty_slots().substr(0, 60), 1,
     {"Input past end of file", "SM.gfx line 4"}},
    {"SavedLevelWithoutALevelFile", Play::RESUME, Folder::PLAYER, "GFX/SM.gfx", with_slot(4, "4,\"Pat     \",99,50"), 1,
     {"File not found", "levels\\level99"}},
    // A save rewrites every record in the written form: what was not a
    // number is 0 from then on.
    {"SavedGamesNonNumbersAtASave", Play::SAVE, Folder::PLAYER, "GFX/SM.gfx", with_slot(5, "5,\"Ann     \",x,y"), 0, {},
     {{"GFX/SM.gfx", with_slot(5, "5,\"Ann     \",0,0", SAVED_SLOT_3)}}},
    {"SavedGamesJunkAtASave", Play::SAVE, Folder::PLAYER, "GFX/SM.gfx", JUNK, 0, {}},
    {"SavedGamesHugeAtASave", Play::SAVE, Folder::PLAYER, "GFX/SM.gfx", empty_slots() + repeated(JUNK), 1,
     {"File too large", "GFX\\SM.gfx is larger than 1048576 bytes"}},

    // ---- "speed.dat" ----
    {"SpeedMissing", Play::START, Folder::PLAYER, "speed.dat", std::nullopt, 1, {"File not found", "speed.dat"}},
    {"SpeedEmpty", Play::START, Folder::PLAYER, "speed.dat", "", 1, {"Input past end of file", "speed.dat line 1"}},
    // Any speed is taken, and written back at the end as the game keeps it.
    {"SpeedNonNumber", Play::START, Folder::PLAYER, "speed.dat", "fast\r\n", 0, {}, {{"speed.dat", " 0 \r\n"}}},
    {"SpeedNegative", Play::START, Folder::PLAYER, "speed.dat", "-10\r\n", 0, {}, {{"speed.dat", "-10 \r\n"}}},
    {"SpeedHuge", Play::START, Folder::PLAYER, "speed.dat", "70\r\n" + repeated(JUNK), 1,
     {"File too large", "speed.dat is larger than 1048576 bytes"}},

    // ---- "game.dat", the progress flags, at the end of practice level 1 ----
    {"ProgressMissing", Play::ENDING, Folder::PLAYER, "game.dat", std::nullopt, 0, {}, {{"game.dat", "1100\r\n"}}},
    {"ProgressEmpty", Play::ENDING, Folder::PLAYER, "game.dat", "", 1, {"Input past end of file", "game.dat line 1"}},
    {"ProgressCutShort", Play::ENDING, Folder::PLAYER, "game.dat", "0\r\n", 0, {}, {{"game.dat", "1\r\n"}}},
    {"ProgressTooLong", Play::ENDING, Folder::PLAYER, "game.dat", "000000\r\n", 0, {}, {{"game.dat", "110000\r\n"}}},
    // Whatever the text, only flags 1 and 2 are set in it.
    {"ProgressJunk", Play::ENDING, Folder::PLAYER, "game.dat", JUNK, 0, {}, {{"game.dat", "11" + JUNK.substr(2) + "\r\n"}}},
    {"ProgressHuge", Play::ENDING, Folder::PLAYER, "game.dat", "0000\r\n" + repeated(JUNK), 1,
     {"File too large", "game.dat is larger than 1048576 bytes"}},
};
// clang-format on

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, StopWithTheirErrorOrPlayOnAndKeepThePlayersFiles) {
  const BadFile& row = GetParam();
  PlayerScratch run;
  run.write_player_files();
  const char* script = START_SCRIPT;
  if (row.play == Play::SAVE) script = SAVE_SCRIPT;
  if (row.play == Play::RESUME) write_file(run.player() / "LW.CHK", "-1\r\n");
  if (row.play == Play::ENDING) {
    write_file(run.player() / "LW.CHK", "32\r\n");
    write_file(run.data() / "levels" / "level32", PRACTICE_LEVEL_BESIDE_THE_EXIT);
    script = ENDING_SCRIPT;
  }
  const std::filesystem::path folder = row.folder == Folder::PLAYER ? run.player() : run.data();
  if (row.bytes) {
    write_file(folder / row.file, *row.bytes);
  } else {
    std::filesystem::remove(folder / row.file);
  }
  const FileTree player_before = files_under(run.player());
  const FileTree data_before = files_under(run.data());

  const Outcome outcome = run.run_game(script);

  EXPECT_EQ(outcome.status, row.status) << outcome.errors;
  if (row.status != 0) {
    EXPECT_EQ(outcome.errors.rfind("vortan1: ", 0), 0u) << outcome.errors;
  } else {
    EXPECT_EQ(outcome.errors, "");
  }
  for (const std::string& part : row.message) EXPECT_NE(outcome.errors.find(part), std::string::npos) << outcome.errors;
  // The report is one line of text: nothing from a damaged file acts on the terminal.
  EXPECT_EQ(std::count_if(outcome.errors.begin(), outcome.errors.end(),
                          [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F; }),
            0)
      << outcome.errors;

  const FileTree player_after = files_under(run.player());
  for (const std::string& name : differences(player_before, player_after)) {
    const auto expected = row.changed.find(name);
    if (expected == row.changed.end()) {
      ADD_FAILURE() << name << " changed";
    } else {
      EXPECT_EQ(player_after.count(name) ? player_after.at(name) : "(missing)", expected->second) << name;
    }
  }
  for (const auto& [name, bytes] : row.changed) EXPECT_EQ(player_after.count(name), 1u) << name << " is missing";
  EXPECT_TRUE(differences(data_before, files_under(run.data())).empty()) << "a shipped file changed";
}

INSTANTIATE_TEST_SUITE_P(Table, BadFiles, ::testing::ValuesIn(ROWS),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// A start level far out of range would make a title wider than the screen and
// stop the game at the intro with a message that names neither the file nor
// its value; the start files refuse it, naming "LW.CHK".
TEST(BadStartLevel, OutOfRangeIsRefusedNamingTheFile) {
  PlayerScratch run;
  run.write_player_files();
  write_file(run.player() / "LW.CHK", "1e30\r\n");
  const Outcome outcome = run.run_game(START_SCRIPT);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("LW.CHK"), std::string::npos) << outcome.errors;
}

// ---- The input script of a headless run ----
struct BadScript {
  const char* name;
  std::optional<std::string> script;  // none: the file is missing
  int status;
  std::vector<std::string> message;
};

void PrintTo(const BadScript& row, std::ostream* out) { *out << row.name; }

const BadScript SCRIPT_ROWS[] = {
    {"Missing", std::nullopt, 1, {"File not found", "input script"}},
    // Nothing to answer the intro's wait: the game ends by its own end.
    {"Empty", "", 0, {}},
    {"CutShort", "at 1 press", 1, {"Bad input script", "line 1", "a key name is missing"}},
    {"TimeOutOfRange", "at 99999999999 quit\n", 1, {"Bad input script", "line 1", "a time is too large"}},
    {"TimeNonNumber", "at 1 press SPACE\nat soon quit\n", 1, {"Bad input script", "line 2", "is not a time"}},
    {"UnknownKey", "at 1 press SPACE\n+1 press WARP\n", 1, {"Bad input script", "line 2", "unknown key"}},
    {"Junk", JUNK, 1, {"Bad input script", "line 1"}},
    {"Huge",
     repeated("# nothing but a comment\n") + "at 1 press SPACE\n+1 quit\n",
     1,
     {"File too large", "input script", "is larger than 1048576 bytes"}},
};

class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, StopTheProgramBeforeItStartsOrPlay) {
  const BadScript& row = GetParam();
  PlayerScratch run;
  run.write_player_files();
  const FileTree before = files_under(run.player());
  const std::filesystem::path script_path = row.script ? std::filesystem::path() : run.place("no-such.script");
  const Outcome outcome = run.run(VORTAN1_PROGRAM, {"/V7R4TN1GO"}, row.script.value_or(""), script_path);
  EXPECT_EQ(outcome.status, row.status) << outcome.errors;
  for (const std::string& part : row.message) EXPECT_NE(outcome.errors.find(part), std::string::npos) << outcome.errors;
  if (row.status != 0) {
    EXPECT_NE(outcome.errors.find(row.script ? "script.txt" : "no-such.script"), std::string::npos);
  }
  EXPECT_TRUE(differences(before, files_under(run.player())).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, BadScripts, ::testing::ValuesIn(SCRIPT_ROWS),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ---- The launcher's settings file ----
struct BadSettings {
  const char* name;
  std::string settings;
  std::vector<std::string> problems;  // what the launcher says after the file's name
};

void PrintTo(const BadSettings& row, std::ostream* out) { *out << row.name; }

const BadSettings SETTINGS_ROWS[] = {
    {"Empty", "", {}},
    {"CutShort", "scale = 2\nvolume =", {"2: volume is a percentage from 0 to 100, not \"\"; ignored"}},
    {"OutOfRange", "scale = 99\nvolume = -1\n", {"1: scale is a whole number", "2: volume is a percentage"}},
    {"NonNumber", "volume = loud\n", {"1: volume is a percentage from 0 to 100, not \"loud\""}},
    {"Junk", JUNK + "\n", {"1: not a \"key = value\" line"}},
    {"Huge",
     repeated("# a comment\n") + "sound = maybe\n",
     {"cannot be read (File too large: it is larger than 1048576 bytes); the default settings are used"}},
};

class BadSettingsFiles : public ::testing::TestWithParam<BadSettings> {};

// The launcher names each line it cannot take and plays on with the rest;
// the file stays as the player wrote it.
TEST_P(BadSettingsFiles, AreReportedLineByLineAndKept) {
  const BadSettings& row = GetParam();
  PlayerScratch run;
  const std::filesystem::path settings = run.home() / ".config" / "vortan" / "vortan.cfg";
  write_file(settings, row.settings);
  const Outcome outcome = run.run(VORTAN_PROGRAM, {"--skip-intro"}, "at 0.5 type {END}{ENTER}\n");
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  for (const std::string& problem : row.problems) {
    EXPECT_NE(outcome.errors.find("vortan: " + settings.string() + ":"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find(problem), std::string::npos) << outcome.errors;
  }
  if (row.problems.empty()) {
    EXPECT_EQ(outcome.errors.find("ignored"), std::string::npos) << outcome.errors;
  }
  EXPECT_EQ(read_file(settings), row.settings);
}

// The launcher says each problem with the line as the file holds it, but with
// its control characters escaped, as the programs' error reports do: a damaged
// settings file must not clear the player's terminal or hide the report.
TEST(BadSettingsReport, ShowsControlCharactersEscaped) {
  PlayerScratch run;
  write_file(run.home() / ".config" / "vortan" / "vortan.cfg", "scale\x1b[2J = 2\n");
  const Outcome outcome = run.run(VORTAN_PROGRAM, {"--skip-intro"}, "at 0.5 type {END}{ENTER}\n");
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\x1b'), std::string::npos) << outcome.errors;
}

// A folder where a file should be is named as such, never taken for a
// missing or an empty file.
TEST(FolderInsteadOfAFile, LevelFileIsReportedAsAFolder) {
  PlayerScratch run;
  run.write_player_files();
  std::filesystem::remove(run.data() / "levels" / "level1");
  std::filesystem::create_directories(run.data() / "levels" / "level1");
  const Outcome outcome = run.run_game(START_SCRIPT);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("Path/File access error: levels\\level1 is a folder (the level named by LW.CHK)"),
            std::string::npos)
      << outcome.errors;
}

TEST(FolderInsteadOfAFile, InputScriptIsReportedAsAFolder) {
  PlayerScratch run;
  run.write_player_files();
  std::filesystem::create_directories(run.place("folder.script"));
  const Outcome outcome = run.run(VORTAN1_PROGRAM, {"/V7R4TN1GO"}, "", run.place("folder.script"));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("Path/File access error: input script " + run.place("folder.script").string() +
                                " is a folder"),
            std::string::npos)
      << outcome.errors;
}

TEST(FolderInsteadOfAFile, SettingsFileOrItsFolderIsReported) {
  struct Case {
    const char* what;
    bool settings_is_a_folder;  // else ~/.config/vortan is a file
    const char* problem;
  };
  for (const Case& c : {Case{"settings file a folder", true, "is a folder, not a settings file"},
                        Case{"settings folder a file", false, "vortan is not a folder)"}}) {
    PlayerScratch run;
    const std::filesystem::path folder = run.home() / ".config" / "vortan";
    if (c.settings_is_a_folder) {
      std::filesystem::create_directories(folder / "vortan.cfg");
    } else {
      write_file(folder, "not a folder\n");
    }
    const Outcome outcome = run.run(VORTAN_PROGRAM, {"--skip-intro"}, "at 0.5 type {END}{ENTER}\n");
    EXPECT_EQ(outcome.status, 0) << c.what << outcome.errors;
    EXPECT_NE(outcome.errors.find("vortan: " + (folder / "vortan.cfg").string() + ": "), std::string::npos)
        << c.what << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.problem), std::string::npos) << c.what << outcome.errors;
    EXPECT_NE(outcome.errors.find("the default settings are used"), std::string::npos) << c.what << outcome.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadSettingsFiles, ::testing::ValuesIn(SETTINGS_ROWS),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace vortan::reliability
