// The tone sweeps that sound when a terminal switches a force field, a laser
// cannon or a quad cannon, and when the level loader boxes a standing hazard.
#pragma once

#include <array>

#include "vortan/services.hpp"

namespace vortan::game {

// One tone of a sweep step: scale * f + offset Hz.
struct SweepTone {
  float scale = 1;
  float offset = 0;
};

// f runs from `from` towards `to` in steps of `step` (negative when falling),
// both ends included as a counting loop includes them; each step plays its
// tones in order, each for `duration` clock ticks.
struct ToneSweep {
  float from = 0;
  float to = 0;
  float step = 0;
  int tone_count = 0;
  std::array<SweepTone, 3> tones{};
  float duration = 0;
};

inline constexpr ToneSweep FIELD_ON_SWEEP{37, 800, 5, 3, {{{1, 0}, {1, 145}, {1, 80}}}, 0.05f};
inline constexpr ToneSweep FIELD_OFF_SWEEP{800, 37, -5, 3, {{{1, 0}, {1, 145}, {1, 80}}}, 0.05f};
inline constexpr ToneSweep CANNON_ON_SWEEP{300, 600, 50, 2, {{{1, 0}, {1, 100}}}, 0.5f};
inline constexpr ToneSweep CANNON_OFF_SWEEP{600, 300, -50, 2, {{{1, 0}, {1, 100}}}, 0.5f};
inline constexpr ToneSweep QUAD_ON_SWEEP{500, 100, -50, 2, {{{1, 0}, {-1, 1100}}}, 0.1f};
inline constexpr ToneSweep QUAD_OFF_SWEEP{100, 500, 50, 2, {{{1, 0}, {-1, 1100}}}, 0.1f};

// Plays every tone of the sweep. The caller decides whether sound is on.
void play_sweep(Services& services, const ToneSweep& sweep);

}  // namespace vortan::game
