// The speaker's square waves: pitch, silence around tones, shaped edges,
// continuous phase, and cutting tones short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/tone_synth.hpp"
#include "synth_samples.hpp"

namespace vortan::host {
namespace {

using namespace samples;

int sign_changes(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  int changes = 0;
  for (std::size_t i = from + 1; i < to; ++i) changes += (samples[i - 1] < 0) != (samples[i] < 0);
  return changes;
}

float peak(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  float result = 0;
  for (std::size_t i = from; i < to; ++i) result = std::max(result, std::fabs(samples[i]));
  return result;
}

TEST(ToneSynth, ASquareWaveOfThePitchBetweenSilences) {
  for (double frequency : {110.0, 440.0, 1000.0, 3000.0}) {
    ToneSynth synth(RATE, AMPLITUDE);
    synth.add({0.1, 0.6, frequency});
    std::vector<float> samples = render(synth, 0.0, 0.8);
    EXPECT_EQ(peak(samples, 0, at(0.1)), 0.0f) << frequency;
    EXPECT_EQ(peak(samples, at(0.61), samples.size()), 0.0f) << frequency;
    // Two sign changes a period over the steady 0.3 s in the middle.
    EXPECT_NEAR(sign_changes(samples, at(0.2), at(0.5)), 2 * frequency * 0.3, 2) << frequency;
    // Band-limited edges ripple past the square's height (about 15%), and
    // the centring of the wave tilts the halves of low tones a little.
    EXPECT_LE(peak(samples, at(0.2), at(0.5)), 1.5 * AMPLITUDE) << frequency;
    EXPECT_GE(peak(samples, at(0.2), at(0.5)), AMPLITUDE * 0.99) << frequency;
  }
}

TEST(ToneSynth, EdgesRampInsteadOfClicking) {
  ToneSynth synth(RATE, AMPLITUDE);
  synth.add({0.0, 0.1, 440});
  std::vector<float> samples = render(synth, 0.0, 0.2);
  const std::size_t ramp = at(ToneSynth::RAMP_SECONDS);
  // The first sample is nearly silent and the level grows over the ramp.
  EXPECT_LT(std::fabs(samples[0]), 0.02 * AMPLITUDE);
  EXPECT_LT(peak(samples, 0, ramp / 4), 0.3 * AMPLITUDE);
  EXPECT_GE(peak(samples, ramp, 2 * ramp), 0.99 * AMPLITUDE);
  // After the end it fades over the ramp, then is silent.
  const std::size_t end = at(0.1);
  EXPECT_GT(peak(samples, end, end + ramp / 4), 0.5 * AMPLITUDE);
  EXPECT_LT(peak(samples, end + 3 * ramp / 4, end + ramp), 0.3 * AMPLITUDE);
  EXPECT_EQ(peak(samples, end + ramp + 1, samples.size()), 0.0f);
  // No step between neighbouring samples is larger than a wave's own edge.
  for (std::size_t i = 1; i < samples.size(); ++i) {
    EXPECT_LE(std::fabs(samples[i] - samples[i - 1]), 2 * AMPLITUDE + 1e-6) << i;
  }
}

TEST(ToneSynth, BackToBackTonesOfOnePitchSoundAsOneAndRenderingInPiecesChangesNothing) {
  ToneSynth whole(RATE, AMPLITUDE);
  // The end lies between two samples, so both renderings agree on which
  // sample is the first past it.
  whole.add({0.0, 0.2004, 523});
  std::vector<float> expected = render(whole, 0.0, 0.3);

  ToneSynth joined(RATE, AMPLITUDE);
  joined.add({0.0, 0.1, 523});
  joined.add({0.1, 0.2004, 523});
  std::vector<float> pieces;
  for (int piece = 0; piece < 30; ++piece) {
    std::vector<float> part = render(joined, piece * 0.01, 0.01);
    pieces.insert(pieces.end(), part.begin(), part.end());
  }
  ASSERT_EQ(pieces.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_FLOAT_EQ(pieces[i], expected[i]) << "sample " << i;
}

TEST(ToneSynth, APitchChangeTakesOverWithoutAGap) {
  ToneSynth synth(RATE, AMPLITUDE);
  synth.add({0.0, 0.1, 440});
  synth.add({0.1, 0.2, 660});
  std::vector<float> samples = render(synth, 0.0, 0.2);
  // Around the change the wave stays at full level apart from its own edges
  // (about 11 in these 10 ms, each softened over two samples); a fade out
  // and in would leave a ramp's worth of quiet samples.
  int quiet = 0;
  for (std::size_t i = at(0.095); i < at(0.105); ++i) quiet += std::fabs(samples[i]) < 0.9 * AMPLITUDE;
  EXPECT_LE(quiet, 2 * 12);
  EXPECT_LT(2 * 12, static_cast<int>(at(ToneSynth::RAMP_SECONDS)));
  EXPECT_NEAR(sign_changes(samples, at(0.12), at(0.19)), 2 * 660 * 0.07, 2);
}

TEST(ToneSynth, StoppingAndNewTonesCutWhatWasToSound) {
  ToneSynth stopped(RATE, AMPLITUDE);
  stopped.add({0.0, 1.0, 440});
  stopped.stop_at(0.3);
  std::vector<float> samples = render(stopped, 0.0, 0.5);
  EXPECT_GT(peak(samples, at(0.2), at(0.3)), 0.9 * AMPLITUDE);
  EXPECT_EQ(peak(samples, at(0.31), samples.size()), 0.0f);

  ToneSynth replaced(RATE, AMPLITUDE);
  replaced.add({0.0, 1.0, 440});
  replaced.add({0.4, 0.5, 880});  // the speaker plays one tone: the 440 ends at 0.4
  samples = render(replaced, 0.0, 1.0);
  EXPECT_NEAR(sign_changes(samples, at(0.41), at(0.49)), 2 * 880 * 0.08, 2);
  EXPECT_EQ(peak(samples, at(0.51), samples.size()), 0.0f);
  EXPECT_EQ(replaced.pending_segments(), 0u);

  ToneSynth rest(RATE, AMPLITUDE);
  rest.add({0.0, 0.5, 0});  // frequency 0: a rest
  samples = render(rest, 0.0, 0.5);
  EXPECT_EQ(peak(samples, 0, samples.size()), 0.0f);
}

}  // namespace
}  // namespace vortan::host
