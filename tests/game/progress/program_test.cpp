// The built game on the headless machine: from "LW.CHK" through a level exit
// into the next level, through a saved game, and the cheat typed in play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/core/program_entry.hpp"
#include "player_files/formats.hpp"
#include "tests/game/game_program.hpp"

namespace vortan::game::testing {
namespace {

// A player's folder with the speed, three levels and empty saved games.
class GameRun : public PlayerFolder {
 public:
  GameRun() {
    put("speed.dat", " 70 \r\n");
    // Level 1: the exit pass two steps right of the player. Level 2: a wall.
    // Level 3: a force field two steps right of the player.
    put("levels/level1", "20,0,100,100,4\r\n12,0,110,101\r\n0,0,0,0,0,0\r\n");
    put("levels/level2", "20,0,50,50,4\r\n0,0,20,30,300,30\r\n0,0,0,0,0,0\r\n");
    put("levels/level3", "20,0,100,100,4\r\n7,0,110,95,110,115,0,1\r\n0,0,0,0,0,0\r\n");
    put("GFX/SM.gfx", player_files::empty_saved_games());
  }

  // Runs the game with the start token and the script at a fixed time of
  // day; the exit status.
  int run(const std::string& script) const {
    return PlayerFolder::run(VORTAN1_PROGRAM, script, {.arguments = {std::string(START_TOKEN)}, .clock = 45000.5});
  }

  // The text printed right after the first print of `text`.
  std::string printed_after(const std::string& text) const {
    const auto all = prints();
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
      if (all[i].text == text) return all[i + 1].text;
    return "(not printed: " + text + ")";
  }

  // The level code the intro shows: the clock, and so the code, is the same
  // in every run.
  std::string learn_code() const {
    EXPECT_EQ(run("at 1 quit\n"), 0);
    for (const PrintLine& p : prints())
      if (p.text.rfind("Level code:", 0) == 0) return p.text.substr(11);
    ADD_FAILURE() << "no intro";
    return "";
  }
};

TEST(Program, FromTheStartFileThroughTheLevelExitIntoTheNextLevel) {
  GameRun game;
  game.put("LW.CHK", "1\r\n");
  const std::string code = game.learn_code();
  ASSERT_EQ(code.size(), 4u);

  // The intro's key; two steps right reach the exit; the code; the next
  // intro's key; Q.
  const int status = game.run("at 1 type x\nat 2 press RIGHT\nat 2.3 release RIGHT\nat 3 type " + code +
                              "{ENTER}\nat 8 type x\nat 9.5 type q\n");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(game.printed("Level 1"));
  EXPECT_TRUE(game.printed("Code?"));
  EXPECT_TRUE(game.printed("Correct!"));
  EXPECT_FALSE(game.printed("Incorrect!"));
  EXPECT_TRUE(game.printed("Level 2")) << "the next level's intro";
  EXPECT_EQ(game.printed_after("Lives remaining:"), " 3 ");
  // The second intro shows the extra life.
  const auto prints = game.prints();
  int lives_lines = 0;
  for (std::size_t i = 0; i + 1 < prints.size(); ++i)
    if (prints[i].text == "Lives remaining:" && ++lives_lines == 2) {
      EXPECT_EQ(prints[i + 1].text, " 4 ");
    }
  EXPECT_EQ(lives_lines, 2);
  EXPECT_EQ(game.read("speed.dat"), " 70 \r\n");
}

// A level after the first one needs no start: the player stays where the
// last level left him.
TEST(Program, ALaterLevelWithoutAStartKeepsThePlayerWhereHeStood) {
  GameRun game;
  game.put("LW.CHK", "1\r\n");
  game.put("levels/level2", "0,0,20,30,300,30\r\n0,0,0,0,0,0\r\n");
  const std::string code = game.learn_code();
  ASSERT_EQ(code.size(), 4u);
  const int status = game.run("at 1 type x\nat 2 press RIGHT\nat 2.3 release RIGHT\nat 3 type " + code +
                              "{ENTER}\nat 8 type x\nat 9 press DOWN\nat 9.2 release DOWN\nat 9.5 type q\n");
  EXPECT_EQ(status, 0) << test_support::run_errors(game.file(""));
  EXPECT_TRUE(game.printed("Level 2")) << "the next level's intro";
  EXPECT_EQ(game.read("speed.dat"), " 70 \r\n") << "ended by Q";
}

TEST(Program, ASavedGameResumesWithItsLevelAndHealth) {
  GameRun game;
  game.put("LW.CHK", "3\r\n");
  // Two passes against the force field cost 60 health; F2 saves into slot 4.
  EXPECT_EQ(game.run("at 1 type x\nat 2 press RIGHT\nat 2.05 release RIGHT\nat 3 type {F2}\n"
                     "at 3.5 type 4{ENTER}\nat 4 type Tester{ENTER}\nat 5 type q\n"),
            0);
  EXPECT_TRUE(game.printed("Save number?"));
  const std::string saves = game.read("GFX/SM.gfx");
  const std::string prefix = "4,\"Tester  \",3,";
  const auto at = saves.find(prefix);
  ASSERT_NE(at, std::string::npos) << saves;
  const int saved_health = std::atoi(saves.c_str() + at + prefix.size());
  EXPECT_GT(saved_health, 0);
  EXPECT_LT(saved_health, 100);

  // Resume slot 4: level 3, three lives, the saved health, which regenerates
  // by one a second later.
  game.put("LW.CHK", "-1\r\n");
  game.put("LG.FLG", "4\r\n");
  EXPECT_EQ(game.run("at 1 type x\nat 3 type q\n"), 0);
  EXPECT_TRUE(game.printed("Level 3"));
  EXPECT_EQ(game.printed_after("Lives remaining:"), " 3 ");
  EXPECT_EQ(game.printed_after("Health: "), std::to_string(saved_health + 1));
}

// The Q of the cheat code continues the code instead of quitting.
TEST(Program, CheatTypedInPlayWithUnfedKeysBetweenRevealsTheCode) {
  GameRun game;
  game.put("LW.CHK", "1\r\n");
  const std::string code = game.learn_code();
  // Small letters are not handed to the cheat and do not break it.
  EXPECT_EQ(game.run("at 1 type x\nat 2 type KQzT8a62\nat 4 type x\nat 5 type q\n"), 0);
  EXPECT_EQ(game.printed_after("Cheater!!! The code is "), code);
}

}  // namespace
}  // namespace vortan::game::testing
