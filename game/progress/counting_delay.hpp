// The game's empty counting loops ("count from 1 to n") as waits of the
// services' delay unit.
#pragma once

#include <cmath>

#include "vortan/services.hpp"

namespace vortan::game {

// A loop from 1 to `count` runs floor(count) times, and not at all when the
// count is below 1 (a speed of 0 or below makes such waits instantaneous).
inline void counting_delay(Services& services, double count) {
  if (count >= 1) services.delay_units(std::floor(count));
}

}  // namespace vortan::game
