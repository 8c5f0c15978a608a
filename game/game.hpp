// The game program: its state and the machine it runs on, passed to every
// operation.
#pragma once

#include <functional>

#include "game/core/game_state.hpp"
#include "vortan/services.hpp"

namespace vortan::game {

// The two builds of the game program, from the same sources.
enum class Build {
  MAIN,    // vortan1: starts at the level of "LW.CHK" with the speed of "speed.dat"
  SECOND,  // vortan1-preview: reads neither; shows the intro of level 0, then plays level 25's file as level 1
};

// The levels of the set being played. The shipped set has 30 main levels,
// the Unbeatable Level (31) and three practice levels (32 to 34); a level
// pack may have fewer, and ends after its last main level.
struct LevelSet {
  int main_levels = 30;
  bool unbeatable_level = true;
  int practice_levels = 3;
};

struct Game {
  Services& services;
  Build build = Build::MAIN;
  GameState state{};
  LevelSet levels{};
  // Called once the start files have been read (or their reading failed):
  // the launcher that wrote them holds the folder's lock until then, so that
  // another launcher's menu cannot write its choice in between.
  std::function<void()> start_files_read{};
};

}  // namespace vortan::game
