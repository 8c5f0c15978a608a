// The endings and the progress flags of "game.dat".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/endings.hpp"
#include "game/progress/level_exit.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/game/play_setup.hpp"

namespace vortan::game::testing {
namespace {

// Checks what the practice, level 30 and level 31 endings print, which characters of "game.dat"
// they set, and whether they end the program or return. A test puts a flag text into its rig's
// directory, runs an ending against a scripted keyboard, then reads the files and the recorded
// prints back. The practice endings and level 31 wait for a key and leave by throwing ProgramEnd,
// so their scripts need a key late enough to be the one that counts. Level 30 returns without a
// key, and play goes on to level 31. By position, practice 1 sets the first two flags, practice 2
// the third, and levels 30 and 31 the fourth.
const std::vector<std::string> HINT_LINES = {"Wow... You beat the Almost unbeatable",
                                             "level... For a useful cheat, type: ",
                                             "",
                                             "KQT862",
                                             "",
                                             "During the game."};
const std::vector<std::string> NOTE_LINES = {"To get the cheat, complete the", "Practice levels."};

// The rows of text the ending left on the graphics screen's first rows,
// read back from the prints in order (the cheat code is printed a character
// at a time on its own row).
std::vector<std::string> printed_rows(const GameRig& rig, int rows) {
  // One string per row from the start, so a row that gets no print compares equal to the ""
  // entries of the expected lists.
  std::vector<std::string> lines(static_cast<std::size_t>(rows));
  for (const PrintRecord& p : rig.prints()) {
    // Rows count from 1; prints below the wanted block are left out and their colour is not
    // checked.
    if (p.row < 1 || p.row > rows) continue;
    EXPECT_EQ(p.colour, 3);
    // Appending joins a row printed one character at a time into the same string as a row printed
    // whole.
    lines[static_cast<std::size_t>(p.row - 1)] += p.text;
  }
  return lines;
}

enum class EndingKind { PRACTICE_1, PRACTICE_2, PRACTICE_3, LEVEL_30, LEVEL_31 };

// Runs one ending as the level exit calls it; true when it ended the program.
bool run(GameRig& rig, EndingKind ending) {
  try {
    // The first four cases have no break: each call has to leave by ProgramEnd, or control would
    // run on into the next ending. Only LEVEL_30 comes back and reaches its return.
    switch (ending) {
      case EndingKind::PRACTICE_1: finish_practice_level(rig.game(), 1, false);
      case EndingKind::PRACTICE_2: finish_practice_level(rig.game(), 2, false);
      case EndingKind::PRACTICE_3: finish_practice_level(rig.game(), 3, true);
      case EndingKind::LEVEL_31: beat_unbeatable_level(rig.game());
      case EndingKind::LEVEL_30: beat_main_game(rig.game()); return false;
    }
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
    return true;
  }
  return false;
}

// One run of an ending. `before` and `after` leave out the line end, which the test adds, and
// `before` is not used when file_exists is false. `name` becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores.
struct FlagCase {
  std::string name;
  bool file_exists;
  std::string before;  // the flag text in "game.dat"
  EndingKind ending;
  std::string after;
};

class ProgressFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ProgressFlags, EachEndingSetsItsFlags) {
  const FlagCase& c = GetParam();
  GameRig rig({.script = "at 5 type x\n"});
  rig.services().enter_graphics_screen();
  // A value to recognise in "speed.dat", which is checked below for the endings that end the
  // program.
  rig.state().speed = 40;
  if (c.file_exists) rig.put("game.dat", c.before + "\r\n");
  const bool ended = run(rig, c.ending);
  EXPECT_EQ(ended, c.ending != EndingKind::LEVEL_30);
  EXPECT_EQ(read_file(rig.file("game.dat")), c.after + "\r\n");
  EXPECT_FALSE(std::filesystem::exists(rig.file("game2.dat")));
  if (ended) {
    EXPECT_EQ(read_file(rig.file("speed.dat")), " 40 \r\n");
  }
}

// Flags are set by position whatever stood there: practice 1 turns "x0-0" into "11-0" and leaves
// the third character alone. The text never grows, so level 30, which sets the fourth character,
// leaves "00" as it is.
INSTANTIATE_TEST_SUITE_P(
    Endings, ProgressFlags,
    ::testing::Values(FlagCase{"Practice1", true, "0000", EndingKind::PRACTICE_1, "1100"},
                      FlagCase{"Practice2", true, "1100", EndingKind::PRACTICE_2, "1110"},
                      FlagCase{"Practice3SetsNone", true, "1110", EndingKind::PRACTICE_3, "1110"},
                      FlagCase{"Level31", true, "1110", EndingKind::LEVEL_31, "1111"},
                      FlagCase{"Level30", true, "0000", EndingKind::LEVEL_30, "0001"},
                      FlagCase{"Level31AfterLevel30", true, "0001", EndingKind::LEVEL_31, "0001"},
                      FlagCase{"OtherUnsetCharacter", true, "x0-0", EndingKind::PRACTICE_1, "11-0"},
                      FlagCase{"ShortTextUnchangedBeyondItsEnd", true, "00", EndingKind::LEVEL_30, "00"},
                      FlagCase{"LongTextKeepsItsTail", true, "000000", EndingKind::LEVEL_31, "000100"},
                      // A missing file counts as four unset flags and is created.
                      FlagCase{"MissingFileLevel30", false, "", EndingKind::LEVEL_30, "0001"},
                      FlagCase{"MissingFileLevel31", false, "", EndingKind::LEVEL_31, "0001"},
                      FlagCase{"MissingFilePractice1", false, "", EndingKind::PRACTICE_1, "1100"}),
    [](const auto& test_info) { return test_info.param.name; });

TEST(Endings, FromUnsetFlagsThroughBothPracticeLevelsTheCheatHintIsShown) {
  // One directory, three runs of the game: practice 1, practice 2, level 31.
  GameRig first({.script = "at 5 type x\n"});
  first.put("game.dat", "0000\r\n");
  EXPECT_TRUE(run(first, EndingKind::PRACTICE_1));
  const std::string after_first = read_file(first.file("game.dat"));
  EXPECT_EQ(after_first, "1100\r\n");

  // Each rig starts with the text the previous run left, so the three runs act as one player's
  // progress: 0000, 1100, 1110, 1111.
  GameRig second({.script = "at 5 type x\n"});
  second.put("game.dat", after_first);
  EXPECT_TRUE(run(second, EndingKind::PRACTICE_2));
  const std::string after_second = read_file(second.file("game.dat"));
  EXPECT_EQ(after_second, "1110\r\n");

  GameRig third({.script = "at 5 type x\n"});
  third.services().enter_graphics_screen();
  third.put("game.dat", after_second);
  EXPECT_TRUE(run(third, EndingKind::LEVEL_31));
  EXPECT_EQ(read_file(third.file("game.dat")), "1111\r\n");
  EXPECT_EQ(printed_rows(third, 6), HINT_LINES);
  EXPECT_GE(third.now(), 5.0) << "waits for a key";
}

TEST(Endings, Level31WithoutThePracticeLevelsShowsHowToEarnTheCheat) {
  GameRig rig({.script = "at 5 type x\n"});
  rig.services().enter_graphics_screen();
  rig.put("game.dat", "0000\r\n");
  EXPECT_TRUE(run(rig, EndingKind::LEVEL_31));
  // The fourth flag is set even though the cheat is withheld.
  EXPECT_EQ(read_file(rig.file("game.dat")), "0001\r\n");
  EXPECT_EQ(printed_rows(rig, 6), (std::vector<std::string>{NOTE_LINES[0], NOTE_LINES[1], "", "", "", ""}));
}

// The prints of one fade: the text 16 times at its place, grey 16 to 31,
// a clock tick apart.
void expect_fade(const GameRig& rig, const std::string& text, int row) {
  const auto prints = rig.prints_of(text);
  // The assertion guards the indexing below. It leaves only this helper, so the calling test
  // carries on after a failure.
  ASSERT_EQ(prints.size(), 16u) << text;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(prints[i].row, row);
    EXPECT_EQ(prints[i].column, 1);
    EXPECT_EQ(prints[i].colour, 16 + i);
    if (i > 0) {
      EXPECT_NEAR(prints[i].time - prints[i - 1].time, CLOCK_TICK, CLOCK_TICK / 2) << text;
    }
  }
}

TEST(Endings, Level30FadesItsThreeLinesAndGoesOnWithoutAKey) {
  GameRig rig({.script = "at 0.1 type x\nat 10 type y\n"});
  rig.services().enter_graphics_screen();
  rig.put("game.dat", "0000\r\n");
  beat_main_game(rig.game());
  expect_fade(rig, "Well done, you beat this game...", 10);
  expect_fade(rig, "The Unbeatable Level is now", 11);
  expect_fade(rig, "accessable...", 12);
  // Three lines of 16 prints make 48 steps, so there is no room for a wait beyond the fades.
  EXPECT_LT(rig.now(), 48 * CLOCK_TICK + 0.1);
  // The x typed at 0.1 s, during the fades, is still queued: the ending neither read nor dropped
  // it.
  EXPECT_EQ(rig.services().machine().key_queue.size(), 1u) << "the key is left for the next intro";
}

struct PracticeCase {
  float practice;
  std::string message;
  std::string flags_after;
};

class PracticeEnding : public ::testing::TestWithParam<PracticeCase> {};

TEST_P(PracticeEnding, WritesTheFlagsAfterTheKeyAndLeavesTheGreyTextScreen) {
  const PracticeCase& c = GetParam();
  // The key typed during the fades does not end the wait; the one at 4 s does.
  GameRig rig({.script = "at 0.3 type a\nat 4 type b\n"});
  rig.services().enter_graphics_screen();
  rig.put("game.dat", "0000\r\n");
  std::vector<std::string> file_while_waiting;
  // Records the file at each wait from the first "Press a key..." on, to show that nothing is
  // written before the key.
  rig.on_wait([&](const Machine&) {
    if (rig.printed("Press a key...")) file_while_waiting.push_back(read_file(rig.file("game.dat")));
  });
  EXPECT_THROW(finish_practice_level(rig.game(), c.practice, c.practice == 3), ProgramEnd);

  expect_fade(rig, c.message, 1);
  expect_fade(rig, "Press a key...", 2);
  // Ending before 4 s would mean that the key typed at 0.3 s had been accepted.
  EXPECT_GE(rig.now(), 4.0);
  // Without a recorded wait the loop below would pass without checking anything.
  ASSERT_FALSE(file_while_waiting.empty());
  for (const std::string& bytes : file_while_waiting) EXPECT_EQ(bytes, "0000\r\n");
  EXPECT_EQ(read_file(rig.file("game.dat")), c.flags_after + "\r\n");

  const Machine& m = rig.services().machine();
  EXPECT_EQ(m.mode, ScreenMode::TEXT);
  EXPECT_EQ(m.text_columns, 80);
  EXPECT_EQ(m.text_foreground, 7);
  EXPECT_EQ(m.text_background, 0);
}

// Another game of the player beats level 30 while this one shows its
// message: both flags end up set.
TEST(PracticeEndingWithAnotherGame, AFlagSetMeanwhileIsKept) {
  GameRig rig({.script = "at 4 type b\n"});
  rig.services().enter_graphics_screen();
  rig.put("game.dat", "0000\r\n");
  // The hook puts "0001" back at each such wait, so the ending must read and write the file after
  // the last one. Flags read before the wait would give "1100" instead of "1101".
  rig.on_wait([&](const Machine&) {
    if (rig.printed("Press a key...")) rig.put("game.dat", "0001\r\n");
  });
  EXPECT_THROW(finish_practice_level(rig.game(), 1, false), ProgramEnd);
  EXPECT_EQ(read_file(rig.file("game.dat")), "1101\r\n");
}

// Each case starts from "0000", so practice 2 giving "0010" shows that it does not fill in the
// flags of practice 1.
INSTANTIATE_TEST_SUITE_P(Practices, PracticeEnding,
                         ::testing::Values(PracticeCase{1, "Practice level 2 is available", "1100"},
                                           PracticeCase{2, "Practice level 3 is available", "0010"},
                                           PracticeCase{3, "All practice levels completed", "0000"}));

TEST(Endings, ALevelExitAfterLevel30GoesOnIntoLevel31) {
  // The code answers the exit of level 30. The key at 10 s is for the intro of level 31, since the
  // ending between them takes none.
  GameRig rig({.script = "at 1 type ABCD{ENTER}\nat 10 type x\n"});
  rig.put("game.dat", "0000\r\n");
  stand_at_exit(rig, 0, 30);
  rig.services().enter_graphics_screen();
  GameState& st = rig.state();
  level_exit(rig.game());
  EXPECT_EQ(st.level_number, 31);
  EXPECT_EQ(read_file(rig.file("game.dat")), "0001\r\n");
  EXPECT_TRUE(rig.printed("The Unbeatable Level"));
  EXPECT_GE(rig.now(), 10.0) << "the intro of level 31 took the key";
}

}  // namespace
}  // namespace vortan::game::testing
