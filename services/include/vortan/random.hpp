// The machine's pseudo-random generator: a 24-bit linear congruential state,
// stepped before each number is drawn. The services' random_real draws from
// the machine's state; the logo runs a generator of its own on the same
// formula.
#pragma once

#include <cstdint>

namespace vortan {

// The state before anything is drawn or seeded.
inline constexpr std::uint32_t RANDOM_START_STATE = 327680;  // 0x50000

// The state after one step.
constexpr std::uint32_t next_random_state(std::uint32_t state) { return (state * 16598013u + 12820163u) & 0xFFFFFFu; }

// The number in [0, 1) a state stands for: a multiple of 1/16777216.
constexpr float random_real_of_state(std::uint32_t state) { return static_cast<float>(state) / 16777216.0f; }

}  // namespace vortan
