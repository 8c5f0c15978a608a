// The level exit: the code question, the wrong and the right path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/progress/level_exit.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/game/play_setup.hpp"
#include "vortan/text.hpp"

namespace vortan::game::testing {
namespace {

// Drives the level exit from the code question to the intro of the level that follows, or to the
// end of the game. The typed answer and all later keys come from the rig's script, so their times
// must suit the order of the waits: answer, death key if the answer is wrong, intro key. Outcomes
// are read from the game state, the recorded prints and the recorded tones. The closing frame is
// observed through a wait hook, because its pictures exist only while the exit is running.
struct AnswerCase {
  std::string name;
  std::string code;     // the level code the intro had made
  std::string typed;    // what is typed for "Code?" (Enter follows)
  std::string earlier;  // typed before the exit was reached
  bool right;
};

class ExitAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ExitAnswer, RightAnswerGoesOnWrongAnswerRestarts) {
  const AnswerCase& c = GetParam();
  std::string script;
  // These keys are already waiting when the question appears. If they were not drained, XY and
  // ABCD would be read as XYABCD and the answer would be wrong.
  if (!c.earlier.empty()) script += "at 0 type " + c.earlier + "\n";
  // The answer, then a key for the death (wrong answers) and for the intro.
  script += "at 1 type " + c.typed + "{ENTER}\nat 10 type x\nat 20 type x\n";
  GameRig rig({.script = script});
  stand_at_exit(rig);
  rig.state().level_code = c.code;
  // Health and a held card are moved off their fresh-level values so that the resets checked at
  // the end can be seen.
  rig.state().health = 60;
  rig.state().card_held[2] = 1;

  level_exit(rig.game());

  const auto prompt = rig.prints_of("Code?");
  ASSERT_EQ(prompt.size(), 1u);
  EXPECT_EQ(prompt[0].row, 1);
  EXPECT_EQ(prompt[0].column, 1);
  EXPECT_EQ(prompt[0].colour, 3);
  const GameState& st = rig.state();
  const auto verdict = rig.prints_of(c.right ? "Correct!" : "Incorrect!");
  ASSERT_EQ(verdict.size(), 1u);
  EXPECT_EQ(verdict[0].row, 1);
  EXPECT_EQ(verdict[0].column, 1);
  EXPECT_EQ(verdict[0].colour, c.right ? 10 : 4);
  EXPECT_EQ(st.level_number, c.right ? 6 : 5);
  // A death costs one life and leaves 2, so play starts with 3 and a right answer adds one.
  EXPECT_EQ(st.lives, c.right ? 4 : 2);
  EXPECT_TRUE(rig.printed(c.right ? "Level 6" : "Level 5")) << "the intro of the level that follows";
  EXPECT_EQ(st.level_code.size(), 4u) << "a new code was made";
  EXPECT_EQ(st.health, 100);
  EXPECT_EQ(st.card_held[2], 0) << "cards are lost with the level";
}

// Blanks around the answer are dropped before comparing; after that, length and case must match
// exactly.
INSTANTIATE_TEST_SUITE_P(Answers, ExitAnswer,
                         ::testing::Values(AnswerCase{"Exact", "ABCD", "ABCD", "", true},
                                           AnswerCase{"SmallLetters", "ABCD", "abcd", "", false},
                                           AnswerCase{"BlanksAround", "ABCD", "{SPACE}{SPACE}ABCD{SPACE}{SPACE}", "",
                                                      true},
                                           AnswerCase{"TooShort", "ABCD", "ABC", "", false},
                                           AnswerCase{"TooLong", "ABCD", "ABCDE", "", false},
                                           AnswerCase{"EmptyCodeEnterAlone", "", "", "", true},
                                           AnswerCase{"EmptyCodeAnyText", "", "A", "", false},
                                           AnswerCase{"KeysBeforePromptDrained", "ABCD", "ABCD", "XY", true}),
                         [](const auto& test_info) { return test_info.param.name; });

std::vector<ToneLine> tones_from(const std::vector<ToneLine>& tones, std::size_t first) {
  // The start is clamped to the list's size, so a list shorter than first gives an empty result
  // instead of an iterator past the end.
  return {tones.begin() + static_cast<std::ptrdiff_t>(std::min(first, tones.size())), tones.end()};
}

struct HitCase {
  float health;
  int hits;  // health / 10 + 1, rounded down: the last one kills
};

class WrongAnswerHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(WrongAnswerHits, HitUntilTheLastHitKillsOnce) {
  const HitCase& c = GetParam();
  GameRig rig({.script = "at 1 type WXYZ{ENTER}\nat 10 type x\nat 20 type x\n"});
  stand_at_exit(rig);
  rig.state().health = c.health;
  level_exit(rig.game());

  const auto& tones = rig.tones();
  // The exit tones, then the falling scale of ten half ticks.
  const double exit_tones[] = {250, 700, 300, 100, 500};
  // Stops the test before the fixed indexes below: five exit tones plus ten scale tones.
  ASSERT_GE(tones.size(), 15u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(tones[i].frequency, exit_tones[i]);
    EXPECT_EQ(tones[i].ticks, 1);
  }
  for (int i = 0; i < 10; ++i) {
    // Runs from 1000 down to 100 Hz.
    EXPECT_EQ(tones[5 + i].frequency, 1000 - 100 * i);
    EXPECT_EQ(tones[5 + i].ticks, 0.5);
  }
  // Each hit sounds 500 Hz for half a tick; the death's flash follows.
  int hits = 0;
  for (const ToneLine& tone : tones_from(tones, 15)) {
    // Counts only the unbroken run of hit tones, so the first tone of another pitch or length ends
    // it and later 500 Hz tones are not added.
    if (tone.frequency != 500 || tone.ticks != 0.5) break;
    ++hits;
  }
  EXPECT_EQ(hits, c.hits);
  EXPECT_EQ(rig.state().lives, 2) << "exactly one death";
  EXPECT_EQ(rig.prints_of("Lives:").size(), 1u);
}

// Each hit takes 10 and death comes only below zero. 37 goes to 27, 17, 7 and -3, which is 4 hits;
// 40 survives at exactly 0 and needs a fifth; 0 dies at the first.
INSTANTIATE_TEST_SUITE_P(Healths, WrongAnswerHits,
                         ::testing::Values(HitCase{100, 11}, HitCase{37, 4}, HitCase{40, 5}, HitCase{5, 1},
                                           HitCase{0, 1}));

TEST(WrongAnswer, WithNoLivesLeftEndsInGameOverWithoutRestart) {
  // The game-over screen waits for no key; the script goes on past its end.
  GameRig rig({.script = "at 1 type WXYZ{ENTER}\nat 60 type x\n"});
  stand_at_exit(rig, 0);
  // The death finds no life left to spend, so it ends the program by an exception that passes
  // through the level exit.
  rig.state().lives = 0;
  rig.state().speed = 30;
  EXPECT_THROW(level_exit(rig.game()), ProgramEnd);
  EXPECT_TRUE(rig.printed("Game Over!!!"));
  EXPECT_FALSE(rig.printed("Level 5")) << "the level is not restarted";
  EXPECT_EQ(read_file(rig.file("speed.dat")), " 30 \r\n");
}

TEST(RightAnswer, PlaysTheExitTonesAndTheJingle) {
  GameRig rig({.script = "at 1 type ABCD{ENTER}\nat 10 type x\n"});
  stand_at_exit(rig);
  level_exit(rig.game());

  std::vector<ToneLine> expected;
  // The first field is the time, left at 0 because the comparison below looks at frequency and
  // length only.
  for (double f : {250, 700, 300, 100, 500}) expected.push_back({0, f, 1});
  expected.push_back({0, 0, 5});
  // Steps through 100, 600 and so on to 3600, eight tones, since 4100 would pass the limit.
  for (double f = 100; f <= 4000; f += 500) expected.push_back({0, f, 0.5});
  // The first sweep stops at 397 because 402 is too high, giving 73 tones. The other three each
  // span 400 Hz in steps of 5 and include both ends, giving 81 each.
  const double sweeps[][2] = {{37, 400}, {200, 600}, {400, 800}, {600, 1000}};
  for (const auto& sweep : sweeps)
    for (double f = sweep[0]; f <= sweep[1]; f += 5) expected.push_back({0, f, 0.05});
  ASSERT_EQ(expected.size(), 5u + 1 + 8 + 73 + 81 * 3);

  const auto& tones = rig.tones();
  ASSERT_EQ(tones.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tones[i].frequency, expected[i].frequency);
    EXPECT_DOUBLE_EQ(tones[i].ticks, expected[i].ticks);
  }
  // The scale starts only after the rest of five ticks.
  EXPECT_NEAR(tones[6].time - tones[5].time, 5 * CLOCK_TICK, 1e-6);
  EXPECT_EQ(tones.back().frequency, 1000);
  // The jingle has begun its last tone before the next intro prints, so it plays during the exit
  // and not over the new level.
  EXPECT_LT(tones.back().time, rig.prints_of("Level 6").at(0).time);
}

// The cyan box of the closing frame as it stands during a wait, or nothing.
struct CyanBox {
  // The edges start inverted so that the first cyan pixel sets all four. If none is found they
  // stay that way and count remains 0.
  int left = 320, top = 200, right = -1, bottom = -1;
  int count = 0;
  friend bool operator==(const CyanBox&, const CyanBox&) = default;
};

// Scans the whole screen for colour 3 and keeps the outermost positions, both ends inclusive.
CyanBox find_cyan(const Machine& m) {
  CyanBox box;
  for (int y = 0; y < SCREEN_HEIGHT; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x)
      if (m.pixel(x, y) == 3) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.count;
      }
  return box;
}

class ClosingFrame : public ::testing::TestWithParam<float> {};

TEST_P(ClosingFrame, ShrinksToTheCentreInFixedStepsWhateverTheSpeed) {
  GameRig rig({.script = "at 1 type ABCD{ENTER}\nat 10 type x\n"});
  stand_at_exit(rig, 0);
  rig.state().speed = GetParam();
  // Fill the playfield so the wipe has something to black out.
  rig.services().fill_box(0, 11, 319, 199, 9);
  std::vector<CyanBox> frames;
  bool last_frame_wiped_the_rest = false;
  rig.on_wait([&](const Machine& m) {
    // The "Code?" prompt is drawn in colour 3 as well, so looking before the verdict would take
    // its letters for the frame. The next intro ends the observation.
    if (rig.prints_of("Correct!").empty() || rig.printed("Level 6")) return;
    const CyanBox box = find_cyan(m);
    // One frame can be seen at several waits; only a box that differs from the last one is stored,
    // so the list holds one entry per step.
    if (box.count == 0 || (!frames.empty() && frames.back() == box)) return;
    frames.push_back(box);
    if (box.left == 160 && box.top == 100) {
      int others = 0;
      for (std::uint8_t pixel : m.pixels) others += pixel != 0;
      // At the centre the box has shrunk to one pixel, so exactly one non-black pixel may remain
      // on the whole screen, the verdict text included.
      last_frame_wiped_the_rest = others == 1;
    }
  });
  level_exit(rig.game());

  ASSERT_EQ(frames.size(), 160u);
  for (int k = 1; k <= 160; ++k) {
    SCOPED_TRACE(k);
    const CyanBox& box = frames[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(box.left, k);
    EXPECT_EQ(box.right, std::min(320 - k, 319));
    // The factor is 200 / 320, which keeps the frame in the screen's proportions: at k = 80 it
    // spans 80 to 240 across and 50 to 150 down. Exact halves occur, such as 2.5 at k = 4, so the
    // expected value depends on how round_to_int treats them.
    EXPECT_EQ(box.top, round_to_int(0.625 * k));
    EXPECT_EQ(box.bottom, std::min(round_to_int(200 - 0.625 * k), 199));
  }
  EXPECT_TRUE(last_frame_wiped_the_rest);
  EXPECT_TRUE(rig.tones().empty()) << "sound is off";
  const double frame_seconds = rig.prints_of("Level 6").at(0).time - rig.prints_of("Correct!").at(0).time;
  // 160 waits of 600 units; the delay service may catch up on a late start
  // by up to 20 ms.
  EXPECT_LE(frame_seconds, 160 * 600 * DELAY_UNIT_SECONDS + 0.005);
  // The lower bound allows the 20 ms of catching up plus 1 ms of margin.
  EXPECT_GE(frame_seconds, 160 * 600 * DELAY_UNIT_SECONDS - 0.021);
}

// Both speeds must give the same frames and the same duration, so the wait per step may not depend
// on the game speed.
INSTANTIATE_TEST_SUITE_P(Speeds, ClosingFrame, ::testing::Values(70.0f, 0.0f));

}  // namespace
}  // namespace vortan::game::testing
