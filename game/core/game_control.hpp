// What every part of the game may call to end it or to wait: quit_game, and
// the game's empty counting loops ("count from 1 to n") as waits of the
// services' delay unit.
#pragma once

#include <cmath>

#include "game/game.hpp"
#include "player_files/player_files.hpp"
#include "vortan/services.hpp"

namespace vortan::game {

// The speed setting, read at start-up and written back at every end.
using player_files::SPEED_FILE;

// The change of the speed by one press of "," or ".".
inline constexpr float SPEED_STEP = 10;
// How far the keys take the speed from the default: from 2^28 on a step of
// 10 no longer changes a single-precision speed (the nearest neighbours are
// 32 apart), in either direction. A speed beyond it, or one that is not a
// number, was never written by the game and would make every pass wait for
// days.
inline constexpr float SPEED_KEYS_REACH = 268435456.0f;
inline bool speed_within_keys_reach(float speed) { return speed >= -SPEED_KEYS_REACH && speed <= SPEED_KEYS_REACH; }

// Writes "speed.dat" and ends the program (throws ProgramEnd{0}).
[[noreturn]] void quit_game(Game& g);
// Writes "speed.dat".
void keep_speed(Game& g);

// A loop from 1 to `count` runs floor(count) times, and not at all when the
// count is below 1 (a speed of 0 or below makes such waits instantaneous).
inline void counting_delay(Services& services, double count) {
  if (count >= 1) services.delay_units(std::floor(count));
}

}  // namespace vortan::game
