// The random-input soak: seeded random key streams played headless over
// every level, with the game's state, the machine and the player's files
// checked throughout. The short soak below runs in CI; scripts/soak.sh runs
// a long one through the same test with these variables:
//   VORTAN_SOAK_SEED       the soak's seed (default 1)
//   VORTAN_SOAK_GAMES      games per level (default 2): even games are
//                          random keys from the level's start at speed 0,
//                          odd ones play the level's route first (at 70)
//                          and then random keys in what follows
//   VORTAN_SOAK_PASSES     the most main-loop passes of a game (default 20000)
//   VORTAN_SOAK_LEVELS     "1-34", "7" or "3,12,31" (default all 34)
//   VORTAN_SOAK_GAME_SEED  play just this game's seed on each level chosen
//   VORTAN_SOAK_ROUTE_FIRST  with it: that game plays the route first
//   VORTAN_SOAK_VERBOSE    1: a line for every game
//   VORTAN_SOAK_KEEP       set: keep every game's folder, not only failed ones
// A failure names the level and the game's seed and the command that plays
// that game again, and keeps the game's folder (its script is soak.script).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/progress/save_records.hpp"
#include "soak_checks.hpp"
#include "soak_game.hpp"
#include "soak_random.hpp"
#include "tests/support/files.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/machine.hpp"

namespace {

using namespace vortan::soak;
namespace fs = std::filesystem;

std::uint64_t number_variable(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : fallback;
}

// "1-34", "7", "3,12,31".
std::vector<int> levels_variable() {
  const char* value = std::getenv("VORTAN_SOAK_LEVELS");
  const std::string text = value != nullptr && *value != '\0' ? value : "1-34";
  std::vector<int> levels;
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ',')) {
    const std::size_t dash = part.find('-');
    const int first = std::stoi(part.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
    for (int level = first; level <= last; ++level) levels.push_back(level);
  }
  return levels;
}

TEST(Soak, RandomKeysOnEveryLevel) {
  const std::uint64_t seed = number_variable("VORTAN_SOAK_SEED", 1);
  const int games = static_cast<int>(number_variable("VORTAN_SOAK_GAMES", 2));
  const std::uint64_t passes = number_variable("VORTAN_SOAK_PASSES", 20000);
  const std::uint64_t one_seed = number_variable("VORTAN_SOAK_GAME_SEED", 0);
  const bool verbose = number_variable("VORTAN_SOAK_VERBOSE", 0) != 0;
  std::uint64_t games_played = 0, passes_played = 0, failures = 0;
  std::map<std::string, int> events, endings;
  for (const int level : levels_variable()) {
    for (int game = 0; game < (one_seed != 0 ? 1 : games); ++game) {
      SoakGame soak{level, one_seed != 0 ? one_seed : game_seed(seed, level, game), passes};
      soak.route_first = one_seed != 0 ? number_variable("VORTAN_SOAK_ROUTE_FIRST", 0) != 0 : game % 2 == 1;
      if (soak.route_first && !fs::exists(route_script_path(level))) continue;
      const SoakOutcome outcome = play_soak_game(soak);
      ++games_played;
      passes_played += outcome.passes;
      ++endings[outcome.ended_by];
      for (const auto& [text, count] : outcome.events) events[text] += count;
      if (verbose) {
        std::printf("soak: level %d seed %llu%s: %llu passes, ended by %s%s%s\n", level,
                    static_cast<unsigned long long>(soak.seed), soak.route_first ? " (route first)" : "",
                    static_cast<unsigned long long>(outcome.passes), outcome.ended_by.c_str(),
                    outcome.failure.empty() ? "" : ", FAILED: ", outcome.failure.c_str());
        std::fflush(stdout);
      }
      if (!outcome.failure.empty()) {
        ++failures;
        ADD_FAILURE() << "soak failure on level " << level << ", game seed " << soak.seed << ", after "
                      << outcome.passes << " passes: " << outcome.failure << "\n  replay: " << replay_command(soak)
                      << "\n  folder kept: " << outcome.kept_folder.string();
      }
    }
  }
  std::printf("soak: seed %llu, %llu games, %llu passes, %llu failures\n", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(games_played), static_cast<unsigned long long>(passes_played),
              static_cast<unsigned long long>(failures));
  std::printf("soak: games ended by");
  for (const auto& [how, count] : endings) std::printf(" %s %d", how.c_str(), count);
  std::printf("\nsoak: printed");
  for (const auto& [text, count] : events) std::printf(" \"%s\" %d,", text.c_str(), count);
  std::printf("\n");
  EXPECT_GT(passes_played, 0u);
}

// A failing seed is worth printing only if it plays the same game again.
TEST(Soak, SameSeedPlaysTheSameGame) {
  const SoakGame soak{12, game_seed(7, 12, 0), 4000};
  const SoakOutcome first = play_soak_game(soak);
  const SoakOutcome second = play_soak_game(soak);
  EXPECT_EQ(first.failure, "");
  EXPECT_EQ(first.passes, second.passes);
  EXPECT_EQ(first.ended_by, second.ended_by);
  EXPECT_EQ(first.events, second.events);
  EXPECT_GT(first.events.size(), 1u) << "the key stream left the game untouched";
}

// ---- The checks catch what they are for ----

vortan::game::GameState playing_state() {
  vortan::game::GameState st;
  st.start_x = st.player_x = 100;
  st.start_y = st.player_y = 50;
  st.start_dir = st.player_dir = 4;
  st.level_number = 3;
  return st;
}

struct StateCase {
  const char* name;
  void (*spoil)(vortan::game::GameState&, vortan::Machine&);
};

const StateCase STATE_CASES[] = {
    {"player right of the playfield", [](auto& st, auto&) { st.player_x = 313; }},
    {"player in the status band", [](auto& st, auto&) { st.player_y = 10; }},
    {"player between pixels", [](auto& st, auto&) { st.player_x = 100.5f; }},
    {"lives below -1", [](auto& st, auto&) { st.lives = -2; }},
    {"health above 100", [](auto& st, auto&) { st.health = 101; }},
    {"health below -30", [](auto& st, auto&) { st.health = -31; }},
    {"cannon table overfull", [](auto& st, auto&) { st.cannon_count = 21; }},
    {"cannon off the screen",
     [](auto& st, auto&) {
       st.cannon_count = 1;
       st.cannons[1].facing = 1;
       st.cannons[1].x = 310;
     }},
    {"shot off the screen",
     [](auto& st, auto&) {
       st.cannon_count = 1;
       st.cannons[1].facing = 2;
       st.cannons[1].x = 10;
       st.cannons[1].shot_live = 1;
       st.cannons[1].shot_dir = 2;
       st.cannons[1].shot_x = 15;
       st.cannons[1].shot_y = 196;
     }},
    {"quad waypoint beyond its table",
     [](auto& st, auto&) {
       st.quad_count = 1;
       st.quad_cannons[1] = {.x = 50, .y = 50, .next_wp = 16, .moving = 1, .move_dir = 1, .wp_count = 5};
     }},
    {"terminal with too many links",
     [](auto& st, auto&) {
       st.terminal_count = 1;
       st.term_cannon_count[1] = 9;
     }},
    {"key queue past the BIOS buffer", [](auto&, auto& m) { m.key_queue.assign(vortan::KEY_QUEUE_CAPACITY + 1, "a"); }},
};

TEST(SoakChecks, EachSpoiltStateIsCaught) {
  vortan::Machine machine;
  const vortan::game::GameState good = playing_state();
  EXPECT_EQ(state_problem(good, machine), std::nullopt);
  for (const StateCase& c : STATE_CASES) {
    vortan::game::GameState st = good;
    vortan::Machine m;
    c.spoil(st, m);
    EXPECT_NE(state_problem(st, m), std::nullopt) << c.name;
  }
}

std::string saved_games(int records) {
  std::string text;
  for (int slot = 0; slot < records; ++slot) {
    text += vortan::game::save_record_line(static_cast<float>(slot), vortan::game::stored_slot_name("Ann"), 12, 70) +
            "\r\n";
  }
  return text;
}

TEST(SoakChecks, UnreadablePlayerFilesAreCaught) {
  const vortan::test_support::TemporaryFolder temporary("vortan-soak-checks");
  const fs::path folder = temporary.path();
  struct FileCase {
    const char* name;
    std::string saves, flags;
    bool bad;
  };
  const FileCase cases[] = {
      {"whole files", saved_games(10), "0110\r\n", false},
      {"nine saved games", saved_games(9), "0000\r\n", true},
      {"eleven saved games", saved_games(11), "0000\r\n", true},
      {"a record cut short", saved_games(10).substr(0, 100), "0000\r\n", true},
      {"flags of three", saved_games(10), "000\r\n", true},
      {"a flag that is no digit", saved_games(10), "00x0\r\n", true},
  };
  for (const FileCase& c : cases) {
    using vortan::test_support::write_file;
    write_file(folder / "GFX" / "SM.gfx", c.saves);
    write_file(folder / "game.dat", c.flags);
    write_file(folder / "speed.dat", " 70 \r\n");
    EXPECT_EQ(files_problem(folder, true).has_value(), c.bad) << c.name;
  }
  fs::remove(folder / "game.dat");
  EXPECT_TRUE(files_problem(folder, false).has_value()) << "game.dat missing";
}

}  // namespace
