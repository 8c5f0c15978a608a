/*
 * Turns a sweep's numbers into a run of play_tone calls.
 */
#include "game/core/switch_sweeps.hpp"

namespace vortan::game {

void play_sweep(Services& services, const ToneSweep& sweep) {
  const bool rising = sweep.step > 0;
  // Needs a nonzero step, or f never advances.
  for (float f = sweep.from; rising ? f <= sweep.to : f >= sweep.to; f += sweep.step) {
    for (int i = 0; i < sweep.tone_count; ++i) {
      const SweepTone& tone = sweep.tones[static_cast<std::size_t>(i)];
      // Scale -1 with offset 1100 mirrors f: 500 sounds 600 Hz.
      services.play_tone(tone.scale * f + tone.offset, sweep.duration);
    }
  }
}

}  // namespace vortan::game
