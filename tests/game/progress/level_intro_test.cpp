// The level intro screen: titles, centring, codes, fades and the key wait.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/progress/level_intro.hpp"
#include "tests/game/game_rig.hpp"

namespace vortan::game::testing {
namespace {

// Runs show_level_intro on a rig whose script types keys at set times, and checks what it prints,
// which codes it makes up and how long it takes. The tests first put the level and speed into the
// game state, then read back the recorded prints, the palette, the pixels and the clock. The
// script must hold a key for the moment after the prompt, because the intro ends on one.
struct IntroCase {
  float level;
  std::string title;
  int title_column;
  bool has_code;
  int code_column;
};

class IntroScreen : public ::testing::TestWithParam<IntroCase> {};

// Compares the prints by position, so the drawing order is fixed along with place, colour and
// text. A level without a code still prints "Level code:", with nothing after it.
TEST_P(IntroScreen, ShowsTitleCodeAndLivesCentredAndInvisibleUntilFaded) {
  const IntroCase& c = GetParam();
  GameRig rig({.script = "at 1 type x\n"});
  rig.state().level_number = c.level;
  rig.state().lives = 3;
  // At speed 0 the fades take no time, so the key at 1 s has just the wait to end.
  rig.state().speed = 0;
  show_level_intro(rig.game());

  // Without seeding the machine's generator gives a known first code.
  std::string expected_code;
  if (c.has_code) {
    ReferenceRandom reference;
    // The cast truncates: 0.5 gives 12.5, then 12, then 'M'. The four draws must come in the order
    // the intro makes them.
    for (int i = 0; i < 4; ++i) expected_code += static_cast<char>('A' + static_cast<int>(reference.next() * 25.0f));
  }
  EXPECT_EQ(rig.state().level_code, expected_code);

  const auto& prints = rig.prints();
  // Stops the test here on a wrong count, as the loops below index five prints.
  ASSERT_EQ(prints.size(), 5u);
  const Rgb6 black{0, 0, 0};
  struct Expected {
    int row, column, colour;
    std::string text;
  } expected[] = {
      {10, c.title_column, 4, c.title}, {15, c.code_column, 1, "Level code:" + expected_code},
      {12, 5, 4, "Lives remaining:"},   {12, 21, 4, " 3 "},
      {24, 1, 5, "Press a key..."},
  };
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(prints[i].row, expected[i].row);
    EXPECT_EQ(prints[i].column, expected[i].column);
    EXPECT_EQ(prints[i].colour, expected[i].colour);
    EXPECT_EQ(prints[i].text, expected[i].text);
  }
  // The texts are drawn while entries 1 and 4 are black, the prompt after the
  // fade-in has brought them to blue 41 and red 41.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(prints[i].entry1, black);
    EXPECT_EQ(prints[i].entry4, black);
  }
  EXPECT_EQ(prints[4].entry1, (Rgb6{0, 0, 41}));
  EXPECT_EQ(prints[4].entry4, (Rgb6{41, 0, 0}));

  const Machine& m = rig.services().machine();
  EXPECT_EQ(m.palette[1], (Rgb6{0, 0, 41}));
  EXPECT_EQ(m.palette[4], (Rgb6{41, 0, 0}));
  for (std::uint8_t pixel : m.pixels) ASSERT_EQ(pixel, 0) << "the screen is left cleared";
}

// The columns fit 20 - length / 2: the 7 characters of "Level 1" give 16.5, the 20 of "The
// Unbeatable Level" give 10. The code line is 15 characters long with a code and 11 without.
INSTANTIATE_TEST_SUITE_P(Levels, IntroScreen,
                         ::testing::Values(IntroCase{1, "Level 1", 16, true, 12},  // 16.5 and 12.5 round to even
                                           IntroCase{10, "Level 10", 16, true, 12},
                                           IntroCase{30, "Level 30", 16, true, 12},
                                           IntroCase{31, "The Unbeatable Level", 10, true, 12},
                                           IntroCase{32, "Practice level 1", 12, false, 14},  // 14.5 rounds to 14
                                           IntroCase{33, "Practice level 2", 12, false, 14},
                                           IntroCase{34, "Practice level 3", 12, false, 14},
                                           IntroCase{0, "Level 0", 16, true, 12},
                                           IntroCase{35, "Practice level 35", 12, false, 14}));  // 11.5 rounds to 12

TEST(IntroCodes, UseEveryLetterButZOverManyIntros) {
  constexpr int INTROS = 120;
  std::string script;
  // One key a second, one for each intro.
  for (int i = 1; i <= INTROS; ++i) script += "at " + std::to_string(i) + " type x\n";
  GameRig rig({.script = script});
  rig.services().seed_random(43210.5);
  rig.state().speed = 0;
  std::set<char> letters;
  for (int i = 0; i < INTROS; ++i) {
    // Runs through levels 1 to 31 and starts again at 1, leaving out the practice levels, which
    // have no code.
    rig.state().level_number = static_cast<float>(1 + i % 31);
    show_level_intro(rig.game());
    ASSERT_EQ(rig.state().level_code.size(), 4u);
    for (char letter : rig.state().level_code) letters.insert(letter);
  }
  // 120 intros give 480 letters, plenty for all 25 to turn up.
  EXPECT_EQ(letters.size(), 25u);
  EXPECT_EQ(letters.count('Z'), 0u);
  EXPECT_EQ(*letters.begin(), 'A');
  EXPECT_EQ(*letters.rbegin(), 'Y');
}

struct FadeCase {
  float speed;
  double fade_seconds;  // 41 steps of speed x 10 delay units, counted in single precision
};

class IntroFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(IntroFade, IsPacedBySpeedAndIgnoresKeysTypedBeforeThePrompt) {
  const FadeCase& c = GetParam();
  // A key typed halfway through the fade-in is drained; the one at 2 s ends
  // the wait.
  std::string script = "at 2 type b\n";
  // Goes in front of the key at 2 s to keep the script in time order. Without a fade there is no
  // halfway moment, so no early key.
  if (c.fade_seconds > 0) script = "at " + std::to_string(c.fade_seconds / 2) + " type a\n" + script;
  GameRig rig({.script = script});
  rig.state().level_number = 4;
  rig.state().speed = c.speed;
  show_level_intro(rig.game());

  const auto prompt = rig.prints_of("Press a key...");
  ASSERT_EQ(prompt.size(), 1u);
  // The tolerance is tight enough to notice one delay unit lost per step, about 82 microseconds
  // over the 41 steps.
  EXPECT_NEAR(prompt[0].time, c.fade_seconds, 1e-6);
  EXPECT_GE(rig.now(), 2.0) << "the intro ended on the key typed before the prompt";
  // The fade-out after the key takes its whole time (57 ms at speed 70).
  EXPECT_NEAR(rig.now(), 2.0 + c.fade_seconds, 1e-4);
  EXPECT_TRUE(rig.services().machine().key_queue.empty());
}

INSTANTIATE_TEST_SUITE_P(Speeds, IntroFade,
                         ::testing::Values(FadeCase{70, 41 * 700 * DELAY_UNIT_SECONDS},
                                           FadeCase{200, 41 * 2000 * DELAY_UNIT_SECONDS},
                                           FadeCase{0.7f, 41 * 7 * DELAY_UNIT_SECONDS},  // 6.9999999 in double
                                           FadeCase{0, 0}, FadeCase{-10, 0}));

}  // namespace
}  // namespace vortan::game::testing
