// End to end: the built vortan1 plays a small practice level through a
// headless script: the card, the terminal that switches the field off, one
// cannon hit, and the exit with its empty code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/core/game_state.hpp"
#include "tests/game/game_program.hpp"

namespace vortan::game::testing {
namespace {

// Practice level 1: walk right over the card, up into the terminal (it
// switches off the field in the lower corridor; the right-facing cannon at
// the left wall hits once while the player stands there), down, right
// through where the field was, into the exit; Enter answers the empty code.
constexpr const char* PLAY_SCRIPT =
    "at 0.5 press SPACE\n"  // the level intro
    "+0.1 release SPACE\n"
    "at 0.8 press RIGHT\n"  // 112 pixels to the wall; the card at x 61
    "at 3.0 release RIGHT\n"
    "at 3.1 press UP\n"    // 16 pixels up into the terminal
    "at 3.8 release UP\n"  // during the access
    "at 9.0 snapshot switched\n"
    "at 9.2 press DOWN\n"
    "at 11.0 release DOWN\n"
    "at 11.1 press RIGHT\n"
    "at 12.1 release RIGHT\n"  // while the exit's tones play
    "at 12.8 type {ENTER}\n"
    "at 17 press SPACE\n"  // the practice ending's key
    "+0.1 release SPACE\n";

TEST(GamePlayPlayRun, APracticeLevelPlayedToItsExit) {
  const PlayerFolder player;
  player.install_level("practice_run", 32);
  player.put("LW.CHK", "32\r\n");
  player.put("speed.dat", " 70 \r\n");
  player.put("game.dat", "0000\r\n");
  const int status = player.run(VORTAN1_PROGRAM, PLAY_SCRIPT);
  ASSERT_NE(status, -1) << "the program did not exit";
  ASSERT_EQ(status, 0) << player.read("stderr.txt");

  EXPECT_TRUE(player.printed("Practice level 1"));
  EXPECT_TRUE(player.printed("Accessing..."));
  EXPECT_TRUE(player.printed("Access granted!"));
  EXPECT_TRUE(player.printed("Code?"));
  EXPECT_TRUE(player.printed("Correct!"));
  EXPECT_FALSE(player.printed("Incorrect!"));
  EXPECT_TRUE(player.printed("Practice level 2 is available"));
  // One shot took 10: regeneration counts up from 90.
  EXPECT_TRUE(player.printed("91"));
  EXPECT_FALSE(player.printed("81"));

  // Exactly one hit tone, and the card's eight pairs of tones.
  int hits = 0, card_tones = 0;
  for (const ToneLine& tone : player.tones()) {
    hits += tone.frequency == 500 && tone.ticks == 0.5 ? 1 : 0;
    card_tones += tone.ticks == 0.1 && tone.frequency >= 500 && tone.frequency <= 4500 ? 1 : 0;
  }
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(card_tones, 16);

  // In the middle of the run: the card gone, the field off, the player at
  // the terminal, its image a player picture of the shipped set.
  const Snapshot screen = read_snapshot(player.file("switched.png"));
  ASSERT_EQ(screen.width, 320);
  EXPECT_EQ(screen.count(170, 141, 170, 199, COLOUR_FORCE_FIELD), 0);
  EXPECT_EQ(screen.count(60, 97, 65, 102, 0), 36);
  EXPECT_EQ(screen.count(134, 80, 137, 83, COLOUR_TERMINAL), 12);
  EXPECT_EQ(screen.at(140, 100), COLOUR_WALL);
  EXPECT_GT(64 - screen.count(132, 84, 139, 91, 0), 0);

  // The ending kept the speed and unlocked practice level 2.
  EXPECT_EQ(player.read("speed.dat"), " 70 \r\n");
  EXPECT_EQ(player.read("game.dat"), "1100\r\n");
}

}  // namespace
}  // namespace vortan::game::testing
