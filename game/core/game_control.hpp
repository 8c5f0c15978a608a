// What every part of the game may call to end it or to wait: quit_game, and
// the game's empty counting loops ("count from 1 to n") as waits of the
// services' delay unit.
#pragma once

#include <cmath>

#include "game/game.hpp"
#include "vortan/services.hpp"

namespace vortan::game {

// The speed setting, read at start-up and written back at every end.
inline constexpr const char* SPEED_FILE = "speed.dat";
// Written completely before it takes the speed file's name.
inline constexpr const char* SPEED_FILE_TEMPORARY = "speed2.dat";

// Writes "speed.dat" and ends the program (throws ProgramEnd{0}).
[[noreturn]] void quit_game(Game& g);

// A loop from 1 to `count` runs floor(count) times, and not at all when the
// count is below 1 (a speed of 0 or below makes such waits instantaneous).
inline void counting_delay(Services& services, double count) {
  if (count >= 1) services.delay_units(std::floor(count));
}

}  // namespace vortan::game
