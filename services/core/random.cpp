// The pseudo-random generator: a 24-bit linear congruential state.
#include <cstdint>
#include <cstring>

#include "vortan/random.hpp"
#include "vortan/services.hpp"

namespace vortan {

// Replaces bits 8 to 23 and keeps the low byte, so earlier state still matters. The double's low
// 32 bits are ignored; 1.0 (0x3FF00000 on top) puts 0x3FF0 there.
void Services::seed_random(double value) {
  std::uint64_t bits;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  const auto high = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
  const auto next = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
  machine_.random_state = (machine_.random_state & 0xFF) | ((high ^ next) << 8);
}

// Steps first, so the seeded state itself is never returned.
float Services::random_real() {
  machine_.random_state = next_random_state(machine_.random_state);
  return random_real_of_state(machine_.random_state);
}

}  // namespace vortan
