// Every level is beaten: the built vortan1, started at the level through
// "LW.CHK", plays the level's route to the exit and through it with the
// right code, and goes on to what follows that level.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "game/core/program_entry.hpp"
#include "game/game.hpp"
#include "headless/headless_backend.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/temporary_folder.hpp"
#include "tests/tools/route_header.hpp"
#include "vortan/backend.hpp"
#include "vortan/delegating_backend.hpp"

namespace {

using namespace vortan;
using routes::header_figures;
using routes::RouteFigures;

// What the game shows once the level is done.
std::string after_the_level(int level) {
  if (level <= 29) return "Level " + std::to_string(level + 1);
  if (level == 30) return "The Unbeatable Level";
  if (level == 31) return "To get the cheat, complete the";
  if (level == 32) return "Practice level 2 is available";
  if (level == 33) return "Practice level 3 is available";
  return "All practice levels completed";
}

// The start files the launcher writes for a game at `level`.
void write_start_files(const std::filesystem::path& dir, int level) {
  test_support::write_file(dir / "LW.CHK", std::to_string(level) + "\r\n");
  test_support::write_file(dir / "speed.dat", " 70 \r\n");
  test_support::write_file(dir / "game.dat", "0000\r\n");
}

class RouteTest : public ::testing::TestWithParam<int> {};

TEST_P(RouteTest, BeatsTheLevelWithTheRightCode) {
  const int level = GetParam();
  const std::filesystem::path script = routes::route_script(level);
  ASSERT_TRUE(std::filesystem::exists(script)) << script;
  const test_support::TemporaryFolder dir("vortan-route");
  write_start_files(dir.path(), level);
  const int status = test_support::run_executable(VORTAN1_PROGRAM, dir.path(),
                                                  {.arguments = {std::string(game::START_TOKEN)},
                                                   .script_path = script,
                                                   .print_log = "print.log",
                                                   .clock = 36000,
                                                   .data_directory = VORTAN_SOURCE_DATADIR});
  EXPECT_EQ(status, 0) << test_support::run_errors(dir.path());
  ASSERT_TRUE(std::filesystem::exists(dir / "print.log")) << test_support::run_errors(dir.path());
  const std::string printed = test_support::read_file(dir / "print.log");
  const std::size_t correct = printed.find(" Correct!\n");
  ASSERT_NE(correct, std::string::npos) << "no \"Correct!\" in:\n" << printed;
  EXPECT_EQ(printed.find("Incorrect!"), std::string::npos);
  EXPECT_NE(printed.find(after_the_level(level), correct), std::string::npos) << printed.substr(correct);
}

// The code typed at the exit is the last key of a route: keys after it would
// play on into the next level (the intro's key, arrows held into its start).
TEST_P(RouteTest, StopsOnceTheLevelIsLeft) {
  const int level = GetParam();
  std::ifstream script(routes::route_script(level));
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

// Plays a script on the headless backend and counts as the route maker
// does: a pass starts at the first read of the keyboard after a wait, once
// the intro has been answered and the level has placed the player (but not
// at the read right after a terminal was used); health lost without a life
// lost is a hit.
class FigureCountingBackend final : public DelegatingBackend {
 public:
  explicit FigureCountingBackend(std::unique_ptr<Backend> inner) : DelegatingBackend(std::move(inner)) {}
  // The game whose state is counted; before it, nothing is.
  void watch(const game::GameState& state) { state_ = &state; }
  RouteFigures figures;
  bool correct = false;

  void wait_until(double deadline) override {
    polls_since_wait_ = 0;
    DelegatingBackend::wait_until(deadline);
  }
  void wait_for_input() override {
    polls_since_wait_ = 0;
    if (!at_exit_) playing_ = true;
    DelegatingBackend::wait_for_input();
  }
  void poll() override {
    ++polls_since_wait_;
    if (at_exit_ || state_ == nullptr) {
    } else if (terminal_used_) {
      // The route maker lets go of the arrow at the read after a terminal
      // and counts no pass there.
      terminal_used_ = false;
    } else if (polls_since_wait_ == 1 && playing_ && state_->start_y >= 11) {
      count_pass();
    }
    DelegatingBackend::poll();
  }
  void log_print(char screen, int row, int column, int colour, std::string_view text) override {
    if (text == "Code?" && !at_exit_ && state_ != nullptr) {
      at_exit_ = true;
      figures.lives = static_cast<int>(state_->lives);
      figures.health = static_cast<int>(state_->health);
    }
    if (text == "Lives:" && !at_exit_) ++figures.deaths;
    if (text == "Accessing...") terminal_used_ = true;
    if (text == "Correct!") correct = true;
    DelegatingBackend::log_print(screen, row, column, colour, text);
  }

 private:
  void count_pass() {
    const game::GameState& st = *state_;
    ++figures.passes;
    if (st.health < last_health_ && st.lives == last_lives_) {
      figures.health_lost += static_cast<int>(last_health_ - st.health);
      ++figures.hits;
    }
    if (st.lives == last_lives_ && st.player_x == last_x_ && st.player_y == last_y_) ++figures.standing;
    last_health_ = st.health;
    last_lives_ = st.lives;
    last_x_ = st.player_x;
    last_y_ = st.player_y;
  }

  const game::GameState* state_ = nullptr;
  int polls_since_wait_ = 0;
  bool playing_ = false, at_exit_ = false, terminal_used_ = false;
  float last_health_ = 100, last_lives_ = 0, last_x_ = -1, last_y_ = -1;
};

// A change in the hazards' timing, the player's movement or the damage shows
// up here as a route whose run no longer matches what its header records.
TEST_P(RouteTest, PlaysAsItsHeaderRecords) {
  const int level = GetParam();
  const std::filesystem::path script = routes::route_script(level);
  const std::optional<RouteFigures> recorded = header_figures(script);
  ASSERT_TRUE(recorded) << script << ": the first line does not give the route's figures";
  test_support::TemporaryFolder dir("vortan-route-figures");
  write_start_files(dir.path(), level);
  FigureCountingBackend backend(
      headless::make_headless_backend(headless::read_script_file(script.string()), headless::HeadlessOptions{}));
  Services services(backend, std::string(game::START_TOKEN), FilePlaces{dir.path(), VORTAN_SOURCE_DATADIR});
  game::Game g{services};
  backend.watch(g.state);
  try {
    game::main_program(g);
  } catch (const ProgramEnd&) {
  } catch (const QuitRequested&) {}
  EXPECT_TRUE(backend.correct) << "the code was not accepted";
  EXPECT_EQ(backend.figures, *recorded) << "the header of " << script.filename() << " records " << *recorded;
}

INSTANTIATE_TEST_SUITE_P(Levels, RouteTest, ::testing::Range(1, 35));

}  // namespace
