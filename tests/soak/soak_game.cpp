#include "soak_game.hpp"

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "game/core/game_clock.hpp"
#include "game/core/main_loop.hpp"
#include "game/core/main_pass.hpp"
#include "game/core/program_entry.hpp"
#include "player_files/player_files.hpp"
#include "soak_checks.hpp"
#include "soak_random.hpp"
#include "soak_script.hpp"
#include "soak_walls.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/backend.hpp"
#include "vortan/delegating_backend.hpp"
#include "vortan/program.hpp"
#include "vortan/services.hpp"

namespace vortan::soak {
namespace {

namespace fs = std::filesystem;

// Backend calls between two readings of the player's files.
constexpr std::uint64_t CALLS_PER_FILE_CHECK = 4096;
// Virtual seconds of key stream: enough for the passes at speed 0 (about
// 50 us each) and the waits of deaths, terminals and dialogues.
constexpr double SCRIPT_BASE_SECONDS = 30;
constexpr double SCRIPT_SECONDS_PER_PASS = 1e-4;
// At speed 70 a pass takes 14 ms of virtual time.
constexpr double SECONDS_PER_PASS_AT_70 = 0.014;
constexpr double PACE_AT_70 = 5;

std::string read_all(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The key stream of the game: random keys, after the level's route when
// the game asks for it; and when the route's keys end.
std::pair<std::string, double> soak_script(const SoakGame& game) {
  const double passes = static_cast<double>(game.passes);
  const std::string header = "# A soak game's key stream.\n";
  if (!game.route_first) {
    return {header + random_key_lines(game.seed, 0, SCRIPT_BASE_SECONDS + SCRIPT_SECONDS_PER_PASS * passes, true, 1),
            0};
  }
  const RouteStart route = route_without_quit(read_all(route_script_path(game.level)));
  const double to = route.end + SCRIPT_BASE_SECONDS + SECONDS_PER_PASS_AT_70 * passes;
  return {header + route.lines + random_key_lines(game.seed, route.end, to, false, PACE_AT_70), route.end};
}
// How often the right code is typed when the exit asks for it.
constexpr double RIGHT_CODE_CHANCE = 0.5;

// Texts whose printing shows that a path of the game was taken.
constexpr std::array<std::string_view, 13> COUNTED_PRINTS = {
    "Correct!",    "Incorrect!", "Access granted!", "You are missing CC", "Save number?", "Cheater!!! The code is ",
    "Level code:", "Sound On",   "Pauseloop",       "Redo from start",    "Lives:",       "Press a key...",
    "Game Over!!!"};
// The first lines of the endings that end the program.
constexpr std::array<std::string_view, 5> ENDING_PRINTS = {
    "To get the cheat, complete the", "Wow... You beat the Almost unbeatable", "Practice level 2 is available",
    "Practice level 3 is available", "All practice levels completed"};

struct SoakFailure {
  std::string message;
};

// Passes every call on to the headless backend and checks the game and the
// machine at each one. When the level exit asks for the code it sometimes
// types the right one, as a player who read the intro would.
class WatchingBackend final : public DelegatingBackend {
 public:
  // The right code is typed only from virtual time `codes_from` on (a
  // route types its own).
  WatchingBackend(std::unique_ptr<Backend> inner, std::uint64_t seed, fs::path folder, double codes_from)
      : DelegatingBackend(std::move(inner)),
        random_(seed ^ 0x5EEDC0DEull),
        folder_(std::move(folder)),
        codes_from_(codes_from) {}

  void watch(const game::GameState* state) { state_ = state; }
  std::map<std::string, int>& events() { return events_; }
  // How the program came to its end, as far as its prints tell: "game
  // over", "ending", or empty (the quit key).
  const std::string& end() const { return end_; }
  // Checks the state now; throws SoakFailure when something does not hold.
  void check() {
    if (state_ != nullptr && machine_ != nullptr) {
      if (auto problem = state_problem(*state_, *machine_)) throw SoakFailure{*problem};
      if (state_->health < 0) walls_.note_death(*state_);
    }
    if (++calls_ % CALLS_PER_FILE_CHECK == 0) check_files(false);
  }
  // After a main-loop pass: the walls and the fields that are on are whole.
  void check_walls(const game::Game& g) {
    if (auto problem = walls_.problem(g)) throw SoakFailure{*problem};
  }
  void check_files(bool with_speed) {
    if (auto problem = files_problem(folder_, with_speed)) throw SoakFailure{*problem};
  }

  void wait_until(double deadline) override {
    check();
    inner().wait_until(deadline);
  }
  void wait_for_input() override {
    check();
    type_pending_code();
    if (machine_->key_queue.empty()) inner().wait_for_input();
  }
  void poll() override {
    check();
    type_pending_code();
    inner().poll();
  }
  void log_print(char screen, int row, int column, int colour, std::string_view text) override {
    for (std::string_view counted : COUNTED_PRINTS) {
      if (text.substr(0, counted.size()) == counted) ++events_[std::string(counted)];
    }
    if (screen == 'G' && row > 1) walls_.note_text(row);
    if (text == "Game Over!!!") end_ = "game over";
    for (std::string_view ending : ENDING_PRINTS) {
      if (text == ending) {
        if (end_ != "ending") ++events_["ending: " + std::string(ending)];
        end_ = "ending";
      }
    }
    if (text == "Code?" && state_ != nullptr && inner().now() >= codes_from_ && random_.chance(RIGHT_CODE_CHANCE)) {
      pending_code_ = state_->level_code + "\r";
    }
    inner().log_print(screen, row, column, colour, text);
  }

 private:
  void type_pending_code() {
    if (!pending_code_) return;
    for (const char c : *pending_code_) {
      if (machine_->key_queue.size() < KEY_QUEUE_CAPACITY) machine_->key_queue.push_back(std::string(1, c));
    }
    pending_code_.reset();
  }

  SoakRandom random_;
  fs::path folder_;
  double codes_from_;
  const game::GameState* state_ = nullptr;
  std::uint64_t calls_ = 0;
  std::optional<std::string> pending_code_;
  WallWatch walls_{VORTAN_SOURCE_DATADIR};
  std::map<std::string, int> events_;
  std::string end_;
};

// Makes `folder` the player's folder of the game, starting at its level.
void prepare_folder(const fs::path& folder, const SoakGame& game) {
  player_files::make_first_run_files(folder);
  std::ofstream(folder / "LW.CHK", std::ios::binary) << game.level << "\r\n";
  std::ofstream(folder / "speed.dat", std::ios::binary) << (game.route_first ? " 70 \r\n" : " 0 \r\n");
}

// The game's own start-up, then the main loop's passes,
// counted, with the state checked after each, until the budget is used.
void run_counted(game::Game& g, WatchingBackend& watch, const SoakGame& game, SoakOutcome& outcome) {
  Services& s = g.services;
  game::GameState& st = g.state;
  if (!game::start_game(g)) throw SoakFailure{"the start token was refused"};
  st.health_regen_time = game::game_clock(s);
  for (;;) {
    game::run_pass(g);
    ++outcome.passes;
    watch.check();
    watch.check_walls(g);
    if (outcome.passes >= game.passes) {
      outcome.ended_by = "passes";
      game::quit_game(g);
    }
  }
}

}  // namespace

fs::path route_script_path(int level) {
  return fs::path(VORTAN_SOURCE_DATADIR).parent_path() / "tests" / "tools" / "routes" /
         ("level" + std::to_string(level) + ".script");
}

std::string replay_command(const SoakGame& game) {
  return "scripts/soak.sh --level " + std::to_string(game.level) + " --game-seed " + std::to_string(game.seed) +
         " --passes " + std::to_string(game.passes) + (game.route_first ? " --route-first" : "");
}

SoakOutcome play_soak_game(const SoakGame& game) {
  SoakOutcome outcome;
  test_support::TemporaryFolder kept_or_not("vortan-soak-" + std::to_string(game.level));
  const fs::path& folder = kept_or_not.path();
  prepare_folder(folder, game);
  const fs::path script = folder / "soak.script";
  const auto [script_text, route_end] = soak_script(game);
  std::ofstream(script, std::ios::binary) << script_text;
  WatchingBackend watch(make_headless_backend(script.string()), game.seed, folder, route_end);
  FilePlaces places;
  places.working_directory = folder;
  places.data_directory = VORTAN_SOURCE_DATADIR;
  std::string error;
  try {
    Services services(watch, std::string(game::START_TOKEN), places);
    game::Game g{services, game::Build::MAIN};
    watch.watch(&g.state);
    outcome.status = run_program(services, [&](Services&) {
      try {
        run_counted(g, watch, game, outcome);
      } catch (const QuitRequested&) {
        outcome.ended_by = "script";
        game::quit_game(g);
      } catch (const ServiceError& service_error) {
        error = service_error.what();
        throw;
      }
    });
    watch.watch(nullptr);
    watch.check_files(true);
  } catch (const SoakFailure& failure) {
    outcome.failure = failure.message;
  }
  if (outcome.ended_by.empty()) outcome.ended_by = watch.end().empty() ? "quit key" : watch.end();
  if (outcome.failure.empty() && outcome.status != 0) {
    outcome.failure = "the game ended with status " + std::to_string(outcome.status) + ": " + error;
  }
  outcome.events = watch.events();
  if (!outcome.failure.empty() || std::getenv("VORTAN_SOAK_KEEP") != nullptr) {
    kept_or_not.keep();
    outcome.kept_folder = folder;
  }
  return outcome;
}

}  // namespace vortan::soak
