// One soak game: the game started at a level through "LW.CHK" (with the
// speed file at 0, so passes take no virtual time beyond the keyboard reads,
// or at 70 for a game that plays the level's route first) in a folder with
// the files the launcher's first run writes, its random key stream
// played by the headless backend, every state and the player's files checked
// while it runs, until it ends or has run its passes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace vortan::soak {

struct SoakGame {
  int level = 1;
  std::uint64_t seed = 1;
  std::uint64_t passes = 20000;  // the most main-loop passes it runs
  // Play the level's route first (at speed 70, the route's pace): through
  // its exit with the right code into what follows, then the random keys.
  bool route_first = false;
};

// The route of a level, made by make_routes (tests/tools/routes).
std::filesystem::path route_script_path(int level);

struct SoakOutcome {
  std::uint64_t passes = 0;
  int status = 0;       // the program's exit status
  std::string failure;  // empty when everything held
  // "passes" (the budget), "script" (the key stream ran out), "quit key",
  // "game over" or "ending" (of level 31 or a practice level)
  std::string ended_by;
  // How often the game printed what shows that a path was taken.
  std::map<std::string, int> events;
  std::filesystem::path kept_folder;  // the game's folder, kept after a failure
};

SoakOutcome play_soak_game(const SoakGame& game);

// The command that plays the game again.
std::string replay_command(const SoakGame& game);

}  // namespace vortan::soak
