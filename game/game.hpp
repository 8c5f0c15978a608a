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
  // A level pack's set: only its own levels play, and a level number
  // outside them (a save from another pack, a hand-written "LW.CHK") is
  // refused, never looked up among the shipped levels. The shipped set
  // plays any level file it finds, as it always has.
  bool own_levels_only = false;
  // True for a level number the set plays: any for the shipped set, else a
  // whole number of its main levels, its Unbeatable Level or its practice
  // levels.
  bool plays(double level) const {
    if (!own_levels_only) return true;
    // Checked in range before the conversion: a read number may be anything.
    if (!(level >= 1 && level <= 34)) return false;
    const int n = static_cast<int>(level);
    if (level != n) return false;
    return (n >= 1 && n <= main_levels) || (n == 31 && unbeatable_level) || (n >= 32 && n < 32 + practice_levels);
  }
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
