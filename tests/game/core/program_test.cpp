// End to end: the built vortan1 and its second build run through headless
// scripts in a scratch directory, as the launcher would start them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/assets/sprite_table.hpp"
#include "tests/game/game_program.hpp"

namespace vortan::game::testing {
namespace {

// The built programs in a folder laid out as a player's.
class GameCoreProgramRun : public ::testing::Test {
 protected:
  // Runs the program with the script; returns its exit status.
  int run(const std::string& program, const std::string& arguments, const std::string& script) {
    return player.run(program, script, {.arguments = {arguments}});
  }
  std::string file(const std::string& name) const { return player.read(name); }

  PlayerFolder player;
  const std::filesystem::path& directory = player.directory();
};

constexpr const char* TOKEN = "/V7R4TN1GO";
// Past the intro (fade in, "Press a key...", fade out), slow down once, take
// a picture and quit.
constexpr const char* PLAY_SCRIPT =
    "at 1 press SPACE\n"
    "+0.1 release SPACE\n"
    "at 3 type ,\n"
    "at 3.5 snapshot level\n"
    "at 4 type Q\n";

TEST_F(GameCoreProgramRun, StartsOnTheLevelOfTheStartFileAndQuitSavesTheSpeed) {
  player.install_level("every_kind.lvl", 1);
  player.put("LW.CHK", "1\r\n");
  player.put("speed.dat", " 70 \r\n");
  ASSERT_EQ(run(VORTAN1_PROGRAM, TOKEN, PLAY_SCRIPT), 0) << file("stderr.txt");
  EXPECT_EQ(file("speed.dat"), " 60 \r\n");

  const Snapshot screen = read_snapshot(directory / "level.png");
  ASSERT_EQ(screen.width, 320);
  ASSERT_EQ(screen.height, 200);
  for (int x = 0; x < 320; ++x) ASSERT_EQ(screen.at(x, 10), COLOUR_BORDER) << x;
  EXPECT_EQ(screen.at(80, 40), COLOUR_WALL);
  EXPECT_EQ(screen.at(100, 75), COLOUR_FORCE_FIELD);
  EXPECT_EQ(screen.at(161, 24), COLOUR_GUARD_BOX);
  // The exit pass and the tall terminal show their meaningful colours.
  EXPECT_EQ(screen.at(290, 185), COLOUR_EXIT);
  EXPECT_EQ(screen.at(250, 150), COLOUR_TERMINAL);
  // The speed message is on the band.
  int message_pixels = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8 * 16; ++x) message_pixels += screen.at(x, y) == 3;
  }
  EXPECT_GT(message_pixels, 0);
  EXPECT_NE(file("prints.log").find("G 1 1 3 Pauseloop 60*100"), std::string::npos);
  // VORTAN_DOC_PICTURES keeps the snapshot (docs/sprites-level.png is made this way).
  if (const char* keep = std::getenv("VORTAN_DOC_PICTURES")) {
    std::filesystem::copy_file(directory / "level.png", std::filesystem::absolute(keep) / "sprites-level.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// The second build reads no start file: it shows the intro of level 0 and
// plays level 25's file at the default speed, and still saves the speed.
TEST_F(GameCoreProgramRun, SecondBuildPlaysLevelTwentyFiveWithoutStartFiles) {
  player.install_level("every_kind.lvl", 25);
  ASSERT_EQ(run(VORTAN1_PREVIEW_PROGRAM, TOKEN, PLAY_SCRIPT), 0) << file("stderr.txt");
  EXPECT_EQ(file("speed.dat"), " 60 \r\n");
  EXPECT_NE(file("prints.log").find(" Level 0\n"), std::string::npos);
  const Snapshot screen = read_snapshot(directory / "level.png");
  ASSERT_EQ(screen.width, 320);
  EXPECT_EQ(screen.at(80, 40), COLOUR_WALL);
}

TEST_F(GameCoreProgramRun, WithoutTheTokenItSaysSoAndWritesNothing) {
  ASSERT_EQ(run(VORTAN1_PROGRAM, "/NOTOKEN", "at 1 quit\n"), 0);
  EXPECT_NE(file("prints.log").find("T 1 1 7 Plese run VORTAN.BAT"), std::string::npos) << file("prints.log");
  EXPECT_FALSE(std::filesystem::exists(directory / "speed.dat"));
  EXPECT_FALSE(std::filesystem::exists(directory / "level.png"));
  // Where it was started from, the refusal and the command that plays.
  EXPECT_EQ(file("stderr.txt"),
            "Plese run VORTAN.BAT\nThis program is started for you: play with the command vortan\n");
}

// Closing the window ends the game the ordinary way, which keeps the speed.
TEST_F(GameCoreProgramRun, ClosingTheWindowSavesTheSpeed) {
  player.install_level("empty.lvl", 1);
  player.put("LW.CHK", "1\r\n");
  player.put("speed.dat", " 70 \r\n");
  ASSERT_EQ(run(VORTAN1_PROGRAM, TOKEN, "at 1 press SPACE\n+0.1 release SPACE\nat 2.5 type .\nat 3 quit\n"), 0)
      << file("stderr.txt");
  EXPECT_EQ(file("speed.dat"), " 80 \r\n");
}

// A level that does not fit the tables ends the program with status 1 and a
// message naming the file and the record.
TEST_F(GameCoreProgramRun, RefusedLevelEndsWithStatusOneAndSaysWhere) {
  player.install_level("refused/too_many_cards.lvl", 1);
  player.put("LW.CHK", "1\r\n");
  player.put("speed.dat", " 70 \r\n");
  EXPECT_EQ(run(VORTAN1_PROGRAM, TOKEN, "at 1 press SPACE\n+0.1 release SPACE\nat 5 quit\n"), 1);
  const std::string errors = file("stderr.txt");
  EXPECT_NE(errors.find("The level has more than 6 access cards"), std::string::npos) << errors;
  EXPECT_NE(errors.find("levels\\level1, record 8, line 8"), std::string::npos) << errors;
}

}  // namespace
}  // namespace vortan::game::testing
