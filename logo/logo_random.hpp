// The logo's random numbers: the same 24-bit generator as the services'
// random_real, but always starting from its unseeded state, so the speckle and
// the static are the same on every run whatever ran before on the machine.
#pragma once

#include <cmath>
#include <cstdint>

#include "vortan/random.hpp"

namespace vortan::logo {

inline constexpr std::uint32_t LOGO_RANDOM_START = RANDOM_START_STATE;

struct LogoRandom {
  std::uint32_t state = LOGO_RANDOM_START;

  // The next number in [0, 1), a multiple of 1/16777216.
  float next_random() {
    state = next_random_state(state);
    return random_real_of_state(state);
  }

  // A whole number 0..n-1: the product is taken in single precision.
  int below(int n) { return static_cast<int>(std::floor(next_random() * static_cast<float>(n))); }
};

}  // namespace vortan::logo
