// Rendering the speaker into plain sample vectors, for the tests of its wave.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "host/tone_synth.hpp"

namespace vortan::host::samples {

inline constexpr double RATE = 48000;
inline constexpr double AMPLITUDE = 0.5;

// `seconds` of sound from timeline time `start`.
inline std::vector<float> render(ToneSynth& synth, double start, double seconds) {
  std::vector<float> samples(static_cast<std::size_t>(std::lround(seconds * RATE)));
  synth.render(samples.data(), static_cast<int>(samples.size()), start);
  return samples;
}

// The sample that sounds at `seconds`.
inline std::size_t at(double seconds) { return static_cast<std::size_t>(std::lround(seconds * RATE)); }

}  // namespace vortan::host::samples
