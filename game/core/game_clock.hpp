// The clock as the game keeps it: seconds since midnight in a single-precision
// real, like every number of the game.
#pragma once

#include "vortan/services.hpp"

namespace vortan::game {

inline float game_clock(Services& services) { return static_cast<float>(services.clock_seconds()); }

// Seconds from an earlier game_clock reading to now. Both readings are taken
// in single precision, so equal readings give 0 and the rounding of a stored
// reading never makes it look later than the clock (which the midnight
// allowance would take for a whole day).
inline double seconds_since(Services& services, float earlier) {
  return clock_difference(game_clock(services), earlier);
}

}  // namespace vortan::game
