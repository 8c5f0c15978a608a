// The machine's pseudo-random generator as its rules define it, for the
// expected values of tests (level codes, speckle dots): a 24-bit linear
// congruential generator seeded with 327680.
#pragma once

#include <cstdint>

namespace vortan::test_support {

class ReferenceRandom {
 public:
  // The next number in [0, 1).
  float next() {
    state_ = (state_ * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(state_) / 16777216.0f;
  }
  // A whole number in 0 .. n - 1, as the programs make one from next().
  int below(int n) { return static_cast<int>(next() * static_cast<float>(n)); }

 private:
  std::uint32_t state_ = 327680;
};

}  // namespace vortan::test_support
