// What every part of the game may call to end it or to wait: quit_game, and
// the game's empty counting loops ("count from 1 to n") as waits of the
// services' delay unit.
#pragma once

#include <cmath>
#include <string>

#include "game/game.hpp"
#include "player_files/player_files.hpp"
#include "vortan/services.hpp"

namespace vortan::game {

// The speed setting, read at start-up and written back at every end.
using player_files::SPEED_FILE;

// The change of the speed by one press of "," or ".".
inline constexpr float SPEED_STEP = 10;
// The pass's delay counts to speed x 100 units of the services' counting
// loop; at the default speed (DEFAULT_SPEED, 70) a pass lasts 14 ms.
inline constexpr float DELAY_UNITS_PER_SPEED = 100;
constexpr double pass_seconds(double speed) { return speed * DELAY_UNITS_PER_SPEED * DELAY_UNIT_SECONDS; }

// How far the keys take the speed from the default: from 2^28 on a step of
// 10 no longer changes a single-precision speed (the nearest neighbours are
// 32 apart), in either direction. A speed beyond it, or one that is not a
// number, was never written by the game.
inline constexpr float SPEED_KEYS_REACH = 268435456.0f;
// The slowest speed the game plays: a pass of one second, whose level intro
// already fades in for 8 s. The keys go on past it, but only after some 500
// presses of "."; a speed beyond it (1e6: a pass of 200 s, an intro of 27
// minutes) looks like a hang at every start. Speeds of 0 and below make the
// waits instantaneous and play.
inline constexpr float SPEED_PLAYED_LIMIT = 5000;
static_assert(pass_seconds(SPEED_PLAYED_LIMIT) > 0.999 && pass_seconds(SPEED_PLAYED_LIMIT) < 1.001);
// Why the game does not play a speed read from "speed.dat" ("beyond what the
// , and . keys reach"), or empty when it plays it: the one rule of the game's
// start, the launcher's check and the menu.
inline std::string speed_problem(float speed) {
  if (!(speed >= -SPEED_KEYS_REACH && speed <= SPEED_KEYS_REACH)) return "beyond what the , and . keys reach";
  if (speed > SPEED_PLAYED_LIMIT) return "slower than the game plays (a pass of more than 1 s)";
  return {};
}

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
