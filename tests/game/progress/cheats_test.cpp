// The cheat code and the held-card display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/progress/cheats.hpp"
#include "game/progress/level_exit.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/game/play_setup.hpp"

namespace vortan::game::testing {
namespace {

// Feeds key texts one at a time to the cheat detector on a GameRig and reads back the prints,
// screen pixels and clock that result. The fed keys bypass the rig's script, which supplies the
// keystrokes that end the waits, so a test that triggers a reveal or a card display needs a
// scripted key for each one. Detection works on the key history in the game state, which feeding
// extends and a query for the next key merely reads. The card tests inspect the screen during the
// wait.
struct CheatCase {
  std::string label;
  std::vector<std::string> fed;  // key texts handed on by the main loop
  int reveals;
};

class CheatCode : public ::testing::TestWithParam<CheatCase> {};

TEST_P(CheatCode, RevealsTheLevelCodeWhenTheLastSixKeysSpellIt) {
  const CheatCase& c = GetParam();
  std::string script;
  // One key per second from 1 s to 4 s. The largest case reveals twice, so two keys stay spare and
  // no reveal is left waiting.
  for (int i = 1; i <= 4; ++i) script += "at " + std::to_string(i) + " type x\n";
  GameRig rig({.script = script});
  rig.services().enter_graphics_screen();
  rig.state().level_code = "QWER";
  for (const std::string& key : c.fed) feed_cheat_key(rig.game(), key);

  const auto reveals = rig.prints_of("Cheater!!! The code is ");
  ASSERT_EQ(reveals.size(), static_cast<std::size_t>(c.reveals));
  const auto codes = rig.prints_of("QWER");
  // Both size checks are fatal because the loop indexes the two lists with the same i.
  ASSERT_EQ(codes.size(), reveals.size());
  for (std::size_t i = 0; i < reveals.size(); ++i) {
    EXPECT_EQ(reveals[i].row, 1);
    EXPECT_EQ(reveals[i].column, 1);
    EXPECT_EQ(reveals[i].colour, 15);
    EXPECT_EQ(codes[i].row, 1);
    // The text is 23 characters long including its final blank, so from column 1 it fills columns
    // 1 to 23.
    EXPECT_EQ(codes[i].column, 24) << "right behind the text";
    EXPECT_EQ(codes[i].colour, 15);
  }
  // Each reveal waits for one of the keys of the script.
  EXPECT_GE(rig.now(), static_cast<double>(c.reveals));
}

std::vector<std::string> keys(const std::string& text) {
  std::vector<std::string> result;
  for (char c : text) result.emplace_back(1, c);
  return result;
}

// Takes the left list by value and appends to that copy, so a chain of + leaves its operands
// unchanged and keeps the keys in feeding order.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Only the last six characters fed matter: ABCDEFKQT862 ends in the code, while KQTA862 ends in
// QTA862 and misses. Case counts as well. One text holding all six characters matches like six
// single ones, so the comparison is on the joined text and not slot by slot.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CheatCode,
    ::testing::Values(CheatCase{"Code", keys("KQT862"), 1}, CheatCase{"AfterOtherKeys", keys("ABCDEFKQT862"), 1},
                      CheatCase{"FedKeyInBetween", keys("KQTA862"), 0}, CheatCase{"Twice", keys("KQT862KQT862"), 2},
                      // A reveal empties the buffer: its last five keys do not
                      // count towards the next one.
                      CheatCase{"BufferEmptiedByReveal", keys("KQT862") + std::vector<std::string>{"K"} + keys("QT862"),
                                2},
                      CheatCase{"OnlyFive", keys("QT862"), 0}, CheatCase{"SmallLetters", keys("kqt862"), 0},
                      CheatCase{"OneTextOfSix", {"KQT862"}, 1}, CheatCase{"Prefix", keys("KQT86"), 0}),
    [](const auto& test_info) { return test_info.param.label; });

TEST(CheatCode, RevealEmptiesEverySlot) {
  GameRig rig({.script = "at 1 type x\n"});
  rig.services().enter_graphics_screen();
  for (const std::string& key : keys("KQT862")) feed_cheat_key(rig.game(), key);
  // The bound is inclusive, so CHEAT_KEY_SLOTS + 1 entries are checked, starting with index 0.
  for (int i = 0; i <= CHEAT_KEY_SLOTS; ++i) EXPECT_EQ(rig.state().cheat_keys[i], "") << i;
  for (int x = 0; x < SCREEN_WIDTH; ++x) ASSERT_EQ(rig.services().machine().pixel(x, 3), 0) << "band cleared after";
}

TEST(CheatCode, OnAPracticeLevelShowsNothingAfterTheText) {
  GameRig rig({.script = "at 1 type x\n"});
  rig.services().enter_graphics_screen();
  rig.state().level_code = "";
  for (const std::string& key : keys("KQT862")) feed_cheat_key(rig.game(), key);
  const auto& prints = rig.prints();
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].text, "Cheater!!! The code is ");
  EXPECT_EQ(prints[1].text, "");
}

TEST(CheatCode, AfterAWrongAnswerShowsTheNewCode) {
  // Wrong answer, the death's key, the intro's key, then the cheat's key.
  GameRig rig({.script = "at 1 type WXYZ{ENTER}\nat 10 type x\nat 20 type x\nat 30 type x\n"});
  stand_at_exit(rig, 0);
  GameState& st = rig.state();
  level_exit(rig.game());
  // Copied after the exit has run, because the wrong answer restarts the level and makes another
  // code. A copy taken earlier would hold the replaced one.
  const std::string new_code = st.level_code;
  ASSERT_EQ(new_code.size(), 4u);
  for (const std::string& key : keys("KQT862")) feed_cheat_key(rig.game(), key);
  EXPECT_TRUE(rig.printed(new_code));
  EXPECT_EQ(rig.prints_of("Level code:" + new_code).size(), 1u);
}

struct ContinueCase {
  std::string fed;  // fed before, one key each
  std::string key;
  bool continues;
};

class ContinuesCheatCode : public ::testing::TestWithParam<ContinueCase> {};

TEST_P(ContinuesCheatCode, TellsAKeyThatCarriesOnTheCode) {
  // No script is needed: at most five keys are fed, so no case completes the code and starts a
  // wait.
  GameRig rig;
  for (const std::string& key : keys(GetParam().fed)) feed_cheat_key(rig.game(), key);
  EXPECT_EQ(continues_cheat_code(rig.state(), GetParam().key), GetParam().continues);
}

// The history must already end in a started code and the key must be its next character. K alone
// starts nothing yet, so it gives false; ABK then Q gives true; KA then Q fails because A broke
// the run; KQT8 then 2 fails because 6 is due.
INSTANTIATE_TEST_SUITE_P(Keys, ContinuesCheatCode,
                         ::testing::Values(ContinueCase{"K", "Q", true}, ContinueCase{"ABK", "Q", true},
                                           ContinueCase{"", "Q", false}, ContinueCase{"A", "Q", false},
                                           ContinueCase{"KA", "Q", false}, ContinueCase{"", "K", false},
                                           ContinueCase{"KQ", "T", true}, ContinueCase{"KQT86", "2", true},
                                           ContinueCase{"KQT8", "2", false}));

struct CardsCase {
  // Listed in ascending order, since the i-th print is compared with the i-th entry.
  std::vector<int> held;
};

class HeldCards : public ::testing::TestWithParam<CardsCase> {};

TEST_P(HeldCards, ShowsTheDigitsOfTheHeldCardsInTheirColumns) {
  GameRig rig({.script = "at 1 type x\n"});
  rig.services().enter_graphics_screen();
  rig.services().fill_box(0, 0, 319, 9, 6);  // something on the band to clear
  for (int card : GetParam().held) rig.state().card_held[card] = 1;
  rig.state().card_held[6] = 1;  // only cards 1 to 5 are shown
  std::vector<int> band_colours;
  // The hook must be in place before the display starts. Each wait replaces the previous snapshot,
  // so what remains is the band as it stood at the last wait, stored row by row.
  rig.on_wait([&](const Machine& m) {
    band_colours.clear();
    for (int y = 0; y <= 9; ++y)
      for (int x = 0; x < SCREEN_WIDTH; ++x) band_colours.push_back(m.pixel(x, y));
  });
  pause_display(rig.game(), 2);

  const auto& prints = rig.prints();
  ASSERT_EQ(prints.size(), GetParam().held.size());
  for (std::size_t i = 0; i < prints.size(); ++i) {
    const int card = GetParam().held[i];
    EXPECT_EQ(prints[i].text, std::to_string(card));
    EXPECT_EQ(prints[i].row, 1);
    // The column is the card number itself, so cards that are not held leave gaps: 2 and 4 appear
    // in columns 2 and 4, not 1 and 2.
    EXPECT_EQ(prints[i].column, card);
    EXPECT_EQ(prints[i].colour, 2);
  }
  // While it waits, only the digits' cells hold anything but black.
  ASSERT_EQ(band_colours.size(), static_cast<std::size_t>(10 * SCREEN_WIDTH));
  for (int y = 0; y <= 9; ++y)
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      const int colour = band_colours[static_cast<std::size_t>(y * SCREEN_WIDTH + x)];
      // Text cells are 8 pixels wide and columns count from 1, so x = 8 to 15 belongs to column 2.
      // The band's rows 8 and 9 lie below the cells and must be black.
      const int column = x / 8 + 1;
      const bool digit_cell =
          y < 8 && std::find(GetParam().held.begin(), GetParam().held.end(), column) != GetParam().held.end();
      ASSERT_TRUE(colour == 0 || (digit_cell && colour == 2)) << x << "," << y;
    }
  EXPECT_GE(rig.now(), 1.0);
}

// With no card held nothing is printed, yet the band is still cleared and the key still awaited.
INSTANTIATE_TEST_SUITE_P(Cards, HeldCards,
                         ::testing::Values(CardsCase{{2, 4}}, CardsCase{{}}, CardsCase{{1, 2, 3, 4, 5}}));

TEST(PauseDisplay, OtherModesDoNothing) {
  GameRig rig;
  rig.services().enter_graphics_screen();
  rig.services().fill_box(0, 0, 319, 9, 6);
  pause_display(rig.game(), 3);
  pause_display(rig.game(), 0);
  EXPECT_TRUE(rig.prints().empty());
  // The fill colour survives, so these modes return before clearing the band.
  EXPECT_EQ(rig.services().machine().pixel(5, 5), 6);
  EXPECT_LT(rig.now(), 0.01) << "no key wait";
}

}  // namespace
}  // namespace vortan::game::testing
