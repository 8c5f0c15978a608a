// Every level is beaten: the built vortan1, started at the level through
// "LW.CHK", plays the level's route to the exit and through it with the
// right code, and goes on to what follows that level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path ROUTES = std::filesystem::path(VORTAN_FIXTURES_DIR).parent_path() / "routes";

// What the game shows once the level is done.
std::string after_the_level(int level) {
  if (level <= 29) return "Level " + std::to_string(level + 1);
  if (level == 30) return "The Unbeatable Level";
  if (level == 31) return "To get the cheat, complete the";
  if (level == 32) return "Practice level 2 is available";
  if (level == 33) return "Practice level 3 is available";
  return "All practice levels completed";
}

class RouteTest : public ::testing::TestWithParam<int> {};

TEST_P(RouteTest, BeatsTheLevelWithTheRightCode) {
  const int level = GetParam();
  const std::filesystem::path script = ROUTES / ("level" + std::to_string(level) + ".script");
  ASSERT_TRUE(std::filesystem::exists(script)) << script;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vortan-route-" + std::to_string(level) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "LW.CHK", std::ios::binary) << level << "\r\n";
  std::ofstream(dir / "speed.dat", std::ios::binary) << " 70 \r\n";
  std::ofstream(dir / "game.dat", std::ios::binary) << "0000\r\n";
  const std::string command = "cd '" + dir.string() + "' && VORTAN_DATA='" VORTAN_SOURCE_DATADIR "' VORTAN_CLOCK=36000" +
                              " VORTAN_HEADLESS='" + script.string() + "' VORTAN_PRINT_LOG=print.log '" VORTAN1_PROGRAM +
                              "' /V7R4TN1GO > output.txt 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream log(dir / "print.log");
  std::stringstream text;
  text << log.rdbuf();
  const std::string printed = text.str();
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, 0);
  const std::size_t correct = printed.find(" Correct!\n");
  ASSERT_NE(correct, std::string::npos) << "no \"Correct!\" in:\n" << printed;
  EXPECT_EQ(printed.find("Incorrect!"), std::string::npos);
  EXPECT_NE(printed.find(after_the_level(level), correct), std::string::npos) << printed.substr(correct);
}

// The code typed at the exit is the last key of a route: keys after it would
// play on into the next level (the intro's key, arrows held into its start).
TEST_P(RouteTest, StopsOnceTheLevelIsLeft) {
  const int level = GetParam();
  std::ifstream script(ROUTES / ("level" + std::to_string(level) + ".script"));
  std::string line;
  bool typed = false;
  int after = 0;
  while (std::getline(script, line)) {
    if (line.starts_with("#")) continue;
    if (typed && line.find(" quit") == std::string::npos) ++after;
    if (line.find(" type ") != std::string::npos) typed = true;
  }
  EXPECT_TRUE(typed) << "the route never types the code";
  EXPECT_EQ(after, 0) << "key events after the code";
}

INSTANTIATE_TEST_SUITE_P(Levels, RouteTest, ::testing::Range(1, 35));

}  // namespace
