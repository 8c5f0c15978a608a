// Saved games: the F2 dialogue, the records written, resuming a slot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/core/main_loop.hpp"
#include "game/progress/save_records.hpp"
#include "game/progress/saves.hpp"
#include "game/progress/start_files.hpp"
#include "tests/game/game_rig.hpp"

namespace vortan::game::testing {
namespace {

// Drives save_game and load_saved_game on a rig and compares the whole of GFX/SM.gfx, byte for
// byte, with a file built here from records. Most saving tests follow one path: a script or key
// queue answers the number and name prompts, ready_to_save sets up the file and the game state,
// save_game runs, and the expected list is the empty one with a single slot replaced. The file
// must be in place before either call. The last test carries a saved file over to a second rig and
// resumes from it.
const std::filesystem::path SAVED_GAMES = fixtures_directory() / "saves";

struct Record {
  int slot;
  std::string name;
  int level, health;
};

// Gives the written form, for example 4,"Ann     ",12,80 and a line end of CR LF. The name goes in
// as it is, so callers pad it to 8 characters themselves.
std::string record_line(const Record& r) {
  return std::to_string(r.slot) + ",\"" + r.name + "\"," + std::to_string(r.level) + "," + std::to_string(r.health) +
         "\r\n";
}

// Slot and index are the same here, which lets the tests replace a record with expected[slot].
// "*Nothing" is 8 characters long and needs no padding.
std::vector<Record> empty_records() {
  std::vector<Record> records;
  for (int slot = 0; slot < 10; ++slot) records.push_back({slot, "*Nothing", 0, 0});
  return records;
}

std::string file_of(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) bytes += record_line(r);
  return bytes;
}

// Script lines answering the dialogue from `at` seconds on.
std::string dialogue(double at, const std::string& number, const std::vector<std::string>& names) {
  // Only the number gets an absolute time; the names follow with relative ones, so a list of any
  // length fits.
  std::string script = "at " + std::to_string(at) + " type " + number + "{ENTER}\n";
  for (const std::string& name : names) script += "+1 type " + name + "{ENTER}\n";
  return script;
}

// A game in level 12 with health 80, its saved-game file holding `bytes`.
void ready_to_save(GameRig& rig, const std::string& bytes) {
  rig.put("GFX/SM.gfx", bytes);
  rig.services().enter_graphics_screen();
  // Level 12 and health 80 return in the expected records. Lives are not part of a record.
  rig.state().level_number = 12;
  rig.state().health = 80;
  rig.state().lives = 5;
}

// A refused name costs one beep and brings the name prompt up again, so a case with 2 beeps shows
// "Name?" 3 times.
struct NameCase {
  std::string label;
  std::vector<std::string> typed;  // the names typed in turn
  std::string stored;
  int beeps;
};

class SaveName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SaveName, IsStoredCutOrPaddedToEightAndReservedNameRefused) {
  const NameCase& c = GetParam();
  GameRig rig({.script = dialogue(1, "4", c.typed)});
  ready_to_save(rig, file_of(empty_records()));
  save_game(rig.game());

  std::vector<Record> expected = empty_records();
  expected[4] = {4, c.stored, 12, 80};
  EXPECT_EQ(read_file(rig.file("GFX/SM.gfx")), file_of(expected));
  EXPECT_EQ(rig.beeps().size(), static_cast<std::size_t>(c.beeps));
  EXPECT_EQ(rig.prints_of("Name?").size(), static_cast<std::size_t>(c.beeps + 1));
  // No second file may be left beside the saved games once the save is done.
  EXPECT_FALSE(std::filesystem::exists(rig.file("GFX/SM2.gfx")));
}

// The reserved name is matched exactly against the text as typed, before cutting: a small n
// passes, and so does a trailing blank, although what is stored is then "*Nothing" again. A double
// quote becomes a single one, since it would end the quoted field; commas can stay inside the
// quotes.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveName,
    ::testing::Values(NameCase{"Short", {"Ann"}, "Ann     ", 0}, NameCase{"Eleven", {"ABCDEFGHIJK"}, "ABCDEFGH", 0},
                      NameCase{"Eight", {"ABCDEFGH"}, "ABCDEFGH", 0}, NameCase{"Commas", {"a,b,c"}, "a,b,c   ", 0},
                      NameCase{"DoubleQuote", {"Jo\"e"}, "Jo'e    ", 0}, NameCase{"Empty", {""}, "        ", 0},
                      NameCase{"SmallN", {"*nothing"}, "*nothing", 0},
                      NameCase{"TrailingBlank", {"*Nothing{SPACE}"}, "*Nothing", 0},
                      NameCase{"ReservedThenOther", {"*Nothing", "Ann"}, "Ann     ", 1},
                      NameCase{"ReservedTwice", {"*Nothing", "*Nothing", "Bo"}, "Bo      ", 2}),
    [](const auto& test_info) { return test_info.param.label; });

struct SlotCase {
  std::string label;
  std::string typed;
  int slot;  // -1: matches no record, nothing is saved
};

class SaveSlot : public ::testing::TestWithParam<SlotCase> {};

// The script offers a name for every number. When no record matches, the file must equal the one
// the test started with.
TEST_P(SaveSlot, NumberTextPicksTheRecord) {
  const SlotCase& c = GetParam();
  GameRig rig({.script = dialogue(1, c.typed, {"Kim"})});
  ready_to_save(rig, file_of(empty_records()));
  save_game(rig.game());
  std::vector<Record> expected = empty_records();
  if (c.slot >= 0) expected[static_cast<std::size_t>(c.slot)] = {c.slot, "Kim     ", 12, 80};
  EXPECT_EQ(read_file(rig.file("GFX/SM.gfx")), file_of(expected));
}

// The text is turned into a number and compared with the slots: "x" counts as 0 and "&H3" as 3,
// while 4.5 is not rounded to a slot and so matches none.
INSTANTIATE_TEST_SUITE_P(Slots, SaveSlot,
                         ::testing::Values(SlotCase{"Four", "4", 4}, SlotCase{"Nine", "9", 9}, SlotCase{"Zero", "0", 0},
                                           SlotCase{"Blanks", "{SPACE}7{SPACE}", 7}, SlotCase{"Hexadecimal", "&H3", 3},
                                           SlotCase{"NotANumber", "x", 0}, SlotCase{"Ten", "10", -1},
                                           SlotCase{"Negative", "-1", -1}, SlotCase{"Fraction", "4.5", -1}),
                         [](const auto& test_info) { return test_info.param.label; });

TEST(SaveGame, ShowsTheDialogueOnTheTopRowAndLeavesTheGameAsItWas) {
  GameRig rig({.script = dialogue(1, "2", {"Lee"}), .sound_on = true});
  ready_to_save(rig, file_of(empty_records()));
  // A mark in state that the dialogue has no business with, checked again after the save.
  rig.state().card_held[3] = 1;
  save_game(rig.game());

  ASSERT_EQ(rig.tones().size(), 1u);
  EXPECT_EQ(rig.tones()[0].frequency, 800);
  EXPECT_EQ(rig.tones()[0].ticks, 1);
  // The 16 blanks are wider than the 12 characters of "Save number?", and all three texts start at
  // the same place.
  for (const std::string& text : {std::string("Save number?"), std::string(16, ' '), std::string("Name?")}) {
    const auto prints = rig.prints_of(text);
    ASSERT_EQ(prints.size(), 1u) << text;
    EXPECT_EQ(prints[0].row, 1);
    EXPECT_EQ(prints[0].column, 1);
    EXPECT_EQ(prints[0].colour, 3);
  }
  const GameState& st = rig.state();
  EXPECT_EQ(st.level_number, 12);
  EXPECT_EQ(st.health, 80);
  EXPECT_EQ(st.lives, 5);
  EXPECT_EQ(st.card_held[3], 1);
  for (int y = 0; y <= 9; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_EQ(rig.services().machine().pixel(x, y), 0) << "band cleared";
}

TEST(SaveGame, SilentWithSoundOff) {
  GameRig rig({.script = dialogue(1, "2", {"Lee"}), .sound_on = true});
  ready_to_save(rig, file_of(empty_records()));
  // With the same script and rig options the test above records one tone, so the silence comes
  // from this flag.
  rig.state().sound_on = 0;
  save_game(rig.game());
  EXPECT_TRUE(rig.tones().empty());
}

// An entry is what one key press puts into the queue: "\r" for Enter, "\x1b" for Esc, or
// GAMEPAD_BACK_ENTRY.
struct BackCase {
  std::string label;
  std::vector<std::string> keys;  // the typed-key queue's entries, in turn
  int saved_slot;                 // -1: nothing written
  std::string stored;
};

class SaveBack : public ::testing::TestWithParam<BackCase> {};

// A gamepad's B leaves the dialogue at either prompt and writes nothing;
// the keyboard's Esc only clears what was typed, and the save goes on.
TEST_P(SaveBack, GamepadBLeavesTheDialogueKeyboardEscClearsTheLine) {
  const BackCase& c = GetParam();
  GameRig rig;
  ready_to_save(rig, file_of(empty_records()));
  // The keys are all queued before the dialogue opens, so this test needs no script and no times.
  for (const std::string& key : c.keys) rig.services().machine().key_queue.push_back(key);
  save_game(rig.game());
  std::vector<Record> expected = empty_records();
  if (c.saved_slot >= 0) expected[static_cast<std::size_t>(c.saved_slot)] = {c.saved_slot, c.stored, 12, 80};
  EXPECT_EQ(read_file(rig.file("GFX/SM.gfx")), file_of(expected));
  EXPECT_FALSE(std::filesystem::exists(rig.file("GFX/SM2.gfx")));
  // Leaving early must not leave keys behind for play to pick up.
  EXPECT_TRUE(rig.services().machine().key_queue.empty());
  // The status band is clear again either way.
  for (int y = 0; y <= 9; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_EQ(rig.services().machine().pixel(x, y), 0) << "band cleared";
}

const std::string B(GAMEPAD_BACK_ENTRY);

// Esc wipes the line but stays at the same prompt: "7", Esc, "3" saves into slot 3, not 73. The
// gamepad entry also leaves from the name prompt that returns after a refused name.
INSTANTIATE_TEST_SUITE_P(
    Keys, SaveBack,
    ::testing::Values(
        BackCase{"BAtTheNumber", {B}, -1, ""}, BackCase{"BAfterADigit", {"3", B}, -1, ""},
        BackCase{"BAtTheName", {"3", "\r", "A", B}, -1, ""},
        BackCase{"BAfterTheReservedName", {"3", "\r", "*", "N", "o", "t", "h", "i", "n", "g", "\r", B}, -1, ""},
        BackCase{"EscAtTheName", {"3", "\r", "X", "\x1b", "A", "n", "n", "\r"}, 3, "Ann     "},
        BackCase{"EscAtTheNumber", {"7", "\x1b", "3", "\r", "A", "n", "n", "\r"}, 3, "Ann     "}),
    [](const ::testing::TestParamInfo<BackCase>& back) { return back.param.label; });

// The saved-game file is written anew as a whole, so the nine untouched records must keep their
// values while their layout changes to the written form. The comma in "Bob,Jr" must survive being
// read and written back.
TEST(SaveGame, RewritesTheOtherRecordsInTheWrittenForm) {
  GameRig rig({.script = dialogue(1, "4", {"Ann"})});
  ready_to_save(rig, read_file(SAVED_GAMES / "spaced_saves.gfx"));
  save_game(rig.game());
  const std::vector<Record> expected = {{0, "*Nothing", 0, 0}, {1, "Alice   ", 7, 55},  {2, "*Nothing", 0, 0},
                                        {3, "*Nothing", 0, 0}, {4, "Ann     ", 12, 80}, {5, "Bob,Jr  ", 12, 100},
                                        {6, "*Nothing", 0, 0}, {7, "*Nothing", 0, 0},   {8, "*Nothing", 0, 0},
                                        {9, "Zed     ", 31, 1}};
  EXPECT_EQ(read_file(rig.file("GFX/SM.gfx")), file_of(expected));
}

TEST(SaveGame, TwiceIntoOneSlotKeepsTheSecond) {
  // The first dialogue is answered from 1 s on and the second from 10 s, well clear of each other.
  GameRig rig({.script = dialogue(1, "6", {"First"}) + dialogue(10, "6", {"Second"})});
  ready_to_save(rig, file_of(empty_records()));
  save_game(rig.game());
  // A different level and health show that the second save replaces the whole record and not just
  // the name.
  rig.state().level_number = 13;
  rig.state().health = 42;
  save_game(rig.game());
  std::vector<Record> expected = empty_records();
  expected[6] = {6, "Second  ", 13, 42};
  EXPECT_EQ(read_file(rig.file("GFX/SM.gfx")), file_of(expected));
}

struct DamagedCase {
  std::string label;
  std::string bytes;
};

// Swaps one slot's line for raw text and keeps the other nine valid, so a case has a single fault.
// With "5,..." in slot 4 the file reads 0, 1, 2, 3, 5, 5, 6 and so on.
std::string with_record(int slot, const std::string& record) {
  std::vector<Record> records = empty_records();
  std::string bytes;
  for (const Record& r : records) bytes += r.slot == slot ? record + "\r\n" : record_line(r);
  return bytes;
}

// GoogleTest finds this overload by the argument's type and prints the label in place of the raw
// bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.label; }

class SaveIntoDamagedFile : public ::testing::TestWithParam<DamagedCase> {};

// A save that does not read exactly ten records, slots 0 to 9 in order,
// writes nothing and says so on the status line; play goes on. Written back,
// a record with a field too many once turned slots 5 to 9 into garbage.
TEST_P(SaveIntoDamagedFile, WritesNothingAndSaysSo) {
  const DamagedCase& c = GetParam();
  GameRig rig({.script = dialogue(1, "3", {"Ann"})});
  ready_to_save(rig, c.bytes);
  // A damaged file is reported on the screen, unlike a missing one, which ends the save with an
  // error.
  EXPECT_NO_THROW(save_game(rig.game()));
  EXPECT_EQ(read_file(rig.file("GFX/SM.gfx")), c.bytes);
  EXPECT_FALSE(std::filesystem::exists(rig.file("GFX/SM2.gfx")));
  const auto shown = rig.prints_of(std::string(SAVED_GAMES_DAMAGED_MESSAGE));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].row, 1);
  EXPECT_EQ(rig.state().message_shown, 1) << "cleared with the game's other messages";
}

// Covers a wrong number of records, a wrong number of fields and a wrong order. The unquoted comma
// in "Pa,t" makes five fields out of four; the last case has ten good records and fails on the
// eleventh.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveIntoDamagedFile,
    ::testing::Values(DamagedCase{"NineRecords", read_file(SAVED_GAMES / "nine_records.gfx")}, DamagedCase{"Empty", ""},
                      DamagedCase{"FieldTooMany", with_record(4, "4,Pa,t,1,50")},
                      DamagedCase{"LineEndInAName", with_record(4, "4,\"Pa\rt     \",1,50")},
                      DamagedCase{"FieldTooFew", with_record(4, "4,\"Pat     \",1")},
                      DamagedCase{"SlotsOutOfOrder", with_record(4, "5,\"Pat     \",1,50")},
                      DamagedCase{"MoreAfterTheTenth", file_of(empty_records()) + "10,\"Extra   \",1,1\r\n"}),
    [](const auto& test_info) { return test_info.param.label; });

TEST(SaveGame, MissingSavedGamesFileIsNotFound) {
  GameRig rig({.script = dialogue(1, "4", {"Ann"})});
  // Enters the screen without ready_to_save, which would create the file.
  rig.services().enter_graphics_screen();
  const ServiceError error = failure_of([&] { save_game(rig.game()); });
  EXPECT_EQ(error.text(), ERROR_FILE_NOT_FOUND) << "there is no saved-game file";
}

struct LoadCase {
  float slot;
  float level, health;
};

class LoadSavedGame : public ::testing::TestWithParam<LoadCase> {};

// Reads the spaced file as it stands, so loading does not depend on the written form. An empty
// slot loads as level 0 with health 0.
TEST_P(LoadSavedGame, TakesLevelAndHealthOfTheSlot) {
  const LoadCase& c = GetParam();
  GameRig rig;
  rig.put("GFX/SM.gfx", read_file(SAVED_GAMES / "spaced_saves.gfx"));
  load_saved_game(rig.game(), c.slot);
  EXPECT_EQ(rig.state().level_number, c.level);
  EXPECT_EQ(rig.state().health, c.health);
}

INSTANTIATE_TEST_SUITE_P(Slots, LoadSavedGame,
                         ::testing::Values(LoadCase{0, 0, 0}, LoadCase{1, 7, 55}, LoadCase{5, 12, 100},
                                           LoadCase{8, 0, 0}, LoadCase{9, 31, 1}));

// Loading slot 10 fails with an error, whereas typing 10 in the save dialogue just matches no
// record.
TEST(LoadSavedGame, SlotAboveNineReadsPastTheEnd) {
  GameRig rig;
  rig.put("GFX/SM.gfx", file_of(empty_records()));
  const ServiceError error = failure_of([&] { load_saved_game(rig.game(), 10); });
  EXPECT_EQ(error.text(), ERROR_PAST_END) << "there is no eleventh record";
}

TEST(SaveGame, SavedSlotResumesWithItsLevelAndHealthAndThreeLives) {
  GameRig saving({.script = dialogue(1, "4", {"Max"})});
  ready_to_save(saving, file_of(empty_records()));
  // Neither this 7 nor the usual 5 may come back, since a resumed game starts with 3 lives.
  saving.state().lives = 7;
  save_game(saving.game());

  GameRig resuming;
  resuming.put("GFX/SM.gfx", read_file(saving.file("GFX/SM.gfx")));
  // -1 asks for a saved game instead of a level, and LG.FLG names the slot to resume.
  resuming.put("LW.CHK", "-1\r\n");
  resuming.put("LG.FLG", "4\r\n");
  resuming.put("speed.dat", " 70 \r\n");
  resuming.put_levels({12});
  // The start files must be read first: they settle which level and health the new game begins
  // with.
  read_start_files(resuming.game());
  init_new_game(resuming.game());
  EXPECT_EQ(resuming.state().level_number, 12);
  EXPECT_EQ(resuming.state().health, 80);
  EXPECT_EQ(resuming.state().lives, 3);
}

}  // namespace
}  // namespace vortan::game::testing
