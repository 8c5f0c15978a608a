// Start-up: the start-token check and the order of the start-up steps.
#include <gtest/gtest.h>

#include "game/core/main_loop.hpp"
#include "game/core/program_entry.hpp"
#include "game/progress/level_intro_text.hpp"
#include "tests/game/game_rig.hpp"
#include "vortan/program.hpp"
#include "vortan/render.hpp"

namespace vortan::game::testing {
namespace {

struct TokenCase {
  const char* arguments;
  bool accepted;
};

class GameCoreStartToken : public ::testing::TestWithParam<TokenCase> {};

// The check sees the command line as the service gives it: leading blanks
// removed and small letters in capitals.
TEST_P(GameCoreStartToken, ComparesTheFirstTenCharacters) {
  const TokenCase& c = GetParam();
  GameRig rig({.arguments = c.arguments});
  EXPECT_EQ(start_token_accepted(rig.services().command_line()), c.accepted) << c.arguments;
}

INSTANTIATE_TEST_SUITE_P(Cases, GameCoreStartToken,
                         ::testing::Values(TokenCase{"/V7R4TN1GO", true}, TokenCase{"/v7r4tn1go", true},
                                           TokenCase{"/V7r4Tn1gO extra words", true}, TokenCase{"/V7R4TN1GOX", true},
                                           TokenCase{"   /V7R4TN1GO", true}, TokenCase{"/V7R4TN1G", false},
                                           TokenCase{"", false}, TokenCase{"V7R4TN1GO/", false},
                                           TokenCase{"/V7R4TN1G0", false}, TokenCase{"x /V7R4TN1GO", false}));

TEST(GameCoreStartTokenConstant, IsASlashAndNineCapitalsOrDigits) {
  ASSERT_EQ(START_TOKEN.size(), 10u);
  EXPECT_EQ(START_TOKEN[0], '/');
  for (char c : START_TOKEN.substr(1)) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << c;
}

// Without the token the program says so on the text screen and ends with
// status 0, having read and written nothing.
TEST(GameCoreStartUp, WrongTokenShowsTheMessageAndTouchesNoFile) {
  GameRig rig({.arguments = "/WRONGTOKN"});
  const auto before =
      std::distance(std::filesystem::directory_iterator(rig.directory()), std::filesystem::directory_iterator());
  const int status = run_game(rig.services(), Build::MAIN);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rig.machine().mode, ScreenMode::TEXT);
  const auto lines = text_screen_lines(rig.machine());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Plese run VORTAN.BAT");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.directory()), std::filesystem::directory_iterator()),
            before);
  EXPECT_FALSE(std::filesystem::exists(rig.directory() / "speed.dat"));
}

// The generator is seeded with the clock as the game keeps every number, a
// single-precision real: at 36002.03 that real's double form differs from the
// reading's in the bits the seed takes, so the first level code tells them
// apart.
TEST(GameCoreStartUp, SeedsTheGeneratorWithTheClockAsASingleReal) {
  GameRig rig(
      {.script = "at 1 press SPACE\n+0.1 release SPACE\nat 2 type Q\n", .clock = 36002.04, .shipped_data = true});
  rig.install_level("empty.lvl", 1);
  rig.put_text("LW.CHK", "1\n");
  rig.put_text("speed.dat", " 70 \n");
  const double reading = rig.services().clock_seconds();
  ASSERT_DOUBLE_EQ(reading, 36002.03);
  const std::uint32_t unseeded = rig.machine().random_state;
  const auto code_after_seed = [&](double seed) {
    rig.machine().random_state = unseeded;
    rig.services().seed_random(seed);
    return make_level_code(rig.services());
  };
  const std::string expected = code_after_seed(static_cast<float>(reading));
  ASSERT_NE(expected, code_after_seed(reading)) << "the clock must tell the two seeds apart";
  rig.machine().random_state = unseeded;

  EXPECT_THROW(main_program(rig.game()), ProgramEnd);
  EXPECT_EQ(rig.state().level_code, expected);
}

TEST(GameCoreStartUp, InitNewGameGivesThreeLivesAndDropsCardsOneToFive) {
  GameRig rig;
  GameState& st = rig.state();
  st.lives = 0;
  st.card_held = {1, 1, 1, 1, 1, 1, 1};
  init_new_game(rig.game());
  EXPECT_EQ(st.lives, 3);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(st.card_held[k], 0) << k;
  EXPECT_EQ(st.card_held[6], 1);
}

}  // namespace
}  // namespace vortan::game::testing
