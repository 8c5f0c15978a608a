// A gamepad plays level 1 to its exit: the window backend (SDL's dummy
// drivers) with a virtual gamepad plugged in, walking level 1's route on the
// d-pad and the stick, the level intro's key and the code's Enter on A, the
// code's letters on the keyboard. Time is a virtual clock that moves as the
// headless backend's does, so that the route, made on that clock, lands on
// the same passes; every key still travels SDL's controller events and the
// window backend's handling of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/program_entry.hpp"
#include "launcher_rig.hpp"
#include "tests/support/gamepad_drivers.hpp"
#include "vortan/delegating_backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/pc_keys.hpp"
#include "vortan/sdl_backend.hpp"
#include "vortan/services.hpp"

namespace vortan::launcher::testing {
namespace {

const bool DUMMY_DRIVERS = test_support::use_gamepad_drivers();

// One thing the player's hands do at a time on the route.
struct Move {
  double time;
  enum Kind { BUTTON, STICK, LETTER, QUIT } kind;
  std::string control;  // button or axis name, or the letter
  int value;            // button down (1) or up (0); the stick's position; letter down or up
  int scan_code;        // the machine's scan code once it has arrived
};

// The route's keys on the gamepad: the level intro's space bar on A (any
// key will do), left and right on the d-pad, up and down on the stick.
std::vector<Move> gamepad_moves(const std::string& script) {
  std::vector<Move> moves;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string at, what, key;
    double time = 0;
    words >> at >> time >> what >> key;
    if (what == "quit") {
      moves.push_back({time, Move::QUIT, "", 0, 0});
      continue;
    }
    const bool down = what == "press";
    if (what == "type") {
      // The code's letters on the keyboard, then Enter on A: each key down
      // for 10 ms, the next 20 ms after.
      for (std::size_t i = 0; i < key.size(); ++i) {
        const double start = time + 0.02 * static_cast<double>(i);
        if (key.compare(i, 7, "{ENTER}") == 0) {
          moves.push_back({start, Move::BUTTON, "a", 1, 0x1C});
          moves.push_back({start + 0.01, Move::BUTTON, "a", 0, 0x9C});
          break;
        }
        const int make = keys::key_by_name(std::string(1, key[i]))->make_code;
        moves.push_back({start, Move::LETTER, std::string(1, key[i]), 1, make});
        moves.push_back({start + 0.01, Move::LETTER, std::string(1, key[i]), 0, make + 0x80});
      }
      continue;
    }
    const int make = keys::key_by_name(key)->make_code;
    const int scan_code = down ? make : make + 0x80;
    if (key == "SPACE") {
      moves.push_back({time, Move::BUTTON, "a", down, down ? 0x1C : 0x9C});
    } else if (key == "LEFT" || key == "RIGHT") {
      moves.push_back({time, Move::BUTTON, key == "LEFT" ? "dpleft" : "dpright", down, scan_code});
    } else if (key == "UP" || key == "DOWN") {
      moves.push_back({time, Move::STICK, "lefty", down ? (key == "UP" ? -32768 : 32767) : 0, scan_code});
    } else {
      ADD_FAILURE() << "the route presses " << key << ", which the gamepad has not";
    }
  }
  return moves;
}

// The window backend on the headless backend's clock: a step at every poll,
// waits that jump to their deadline, and the route's moves made on the
// gamepad (or the keyboard) at their times, each waited for until the
// window backend has passed it on to the machine.
class GamepadRouteBackend final : public DelegatingBackend {
 public:
  GamepadRouteBackend(std::unique_ptr<Backend> window, std::vector<Move> moves)
      : DelegatingBackend(std::move(window)), moves_(std::move(moves)) {}

  std::vector<Print> prints;
  int moves_missed = 0;

  // Plugged in once the program has started: true when the window backend
  // has opened it.
  bool plug_in() {
    gamepad_ = std::make_unique<sdl::VirtualGamepad>();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sdl::sdl_statistics(inner()).gamepads == 0) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      inner().wait_until(inner().now() + 0.002);
    }
    return true;
  }
  Backend& window() { return inner(); }

  double now() override { return static_cast<double>(clock_) * 1e-9; }
  double start_time_of_day() override { return 36000.0; }
  void wait_until(double deadline) override { run_moves(std::max(clock_, nanoseconds(deadline))); }
  void wait_for_input() override {
    if (next_ < moves_.size()) {
      run_moves(std::max(clock_, nanoseconds(moves_[next_].time)), true);
    } else {
      machine_->quit_requested = true;
    }
  }
  void poll() override {
    clock_ += 10'000;
    run_moves(clock_);
  }
  void start_tone(double, double, double) override {}
  void stop_tone(double) override {}
  void beep(double) override {}
  void log_print(char screen, int row, int column, int colour, std::string_view text) override {
    prints.push_back({screen, row, column, colour, std::string(text)});
  }

 private:
  static long long nanoseconds(double seconds) { return std::llround(std::max(0.0, seconds) * 1e9); }

  void run_moves(long long limit, bool one = false) {
    while (next_ < moves_.size() && nanoseconds(moves_[next_].time) <= limit && !machine_->quit_requested) {
      clock_ = std::max(clock_, nanoseconds(moves_[next_].time));
      make(moves_[next_++]);
      if (one) return;
    }
    if (!machine_->quit_requested) clock_ = std::max(clock_, limit);
  }

  void make(const Move& move) {
    switch (move.kind) {
      case Move::QUIT: machine_->quit_requested = true; return;
      case Move::BUTTON: gamepad_->set_button(move.control, move.value != 0); break;
      case Move::STICK: gamepad_->set_axis(move.control, move.value); break;
      case Move::LETTER:
        sdl::push_key_event(inner(), move.control, move.value != 0, false, sdl::MOD_SHIFT);
        if (move.value != 0) sdl::push_text_event(inner(), move.control);
        break;
    }
    // The window backend reads SDL's events in its waits: wait on its own
    // clock until the move has reached the machine.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (machine_->scan_code != move.scan_code) {
      if (std::chrono::steady_clock::now() > give_up) {
        ++moves_missed;
        return;
      }
      inner().wait_until(inner().now() + 0.002);
    }
  }

  std::unique_ptr<sdl::VirtualGamepad> gamepad_;
  std::vector<Move> moves_;
  std::size_t next_ = 0;
  long long clock_ = 0;
};

TEST(GamepadPlay, LevelOneToItsExitWithTheRightCode) {
  ASSERT_TRUE(DUMMY_DRIVERS);
  const std::string route = read_file(std::filesystem::path(VORTAN_ROUTES_DIR) / "level1.script");
  ASSERT_FALSE(route.empty());
  const std::vector<Move> moves = gamepad_moves(route);
  ASSERT_GT(moves.size(), 20u);

  TemporaryFolder scratch;
  write_file(scratch.path() / "LW.CHK", "1\r\n");
  write_file(scratch.path() / "speed.dat", " 70 \r\n");
  write_file(scratch.path() / "game.dat", "0000\r\n");
  WindowSettings settings;
  settings.scale = 1;
  settings.sound = false;
  GamepadRouteBackend backend(make_sdl_backend(settings), moves);
  FilePlaces places;
  places.working_directory = scratch.path();
  places.data_directory = VORTAN_SOURCE_DATADIR;
  int status = -1;
  {
    Services services(backend, std::string(game::START_TOKEN), places);
    ASSERT_TRUE(backend.plug_in()) << "the window backend did not open the gamepad";
    status = game::run_game(services, game::Build::MAIN);
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(backend.moves_missed, 0) << "moves that never reached the machine";
  EXPECT_EQ(sdl::sdl_statistics(backend.window()).gamepads, 1);

  auto printed = [&](std::string_view text) {
    return std::any_of(backend.prints.begin(), backend.prints.end(),
                       [&](const Print& p) { return p.text.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(printed("Level 1"));
  EXPECT_TRUE(printed("Code?"));
  EXPECT_TRUE(printed("Correct!"));
  EXPECT_FALSE(printed("Incorrect!"));
  EXPECT_TRUE(printed("Level 2")) << "the game did not go on to level 2";
}

}  // namespace
}  // namespace vortan::launcher::testing
