// The soak's random numbers: SplitMix64, the same sequence on every machine
// and library, so a seed printed by a failing run plays the same game again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vortan::soak {

class SoakRandom {
 public:
  explicit SoakRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A real in [0, 1).
  double real() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double between(double low, double high) { return low + (high - low) * real(); }
  // A whole number in [0, count).
  std::size_t below(std::size_t count) { return static_cast<std::size_t>(next() % count); }
  bool chance(double probability) { return real() < probability; }

 private:
  std::uint64_t state_;
};

// The seed of one game of a soak, from the soak's seed, the level and the
// game's number.
inline std::uint64_t game_seed(std::uint64_t soak_seed, int level, int game) {
  SoakRandom mix(soak_seed ^ (static_cast<std::uint64_t>(level) << 32) ^ static_cast<std::uint64_t>(game));
  return mix.next();
}

}  // namespace vortan::soak
