// The page's speaker stream as its audio worklet drives it: tones handed
// over with the timeline's time, the stream's clock running on in render
// quanta of 128 samples, a fixed delay behind the timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "synth_samples.hpp"
#include "web/speaker_stream.hpp"

namespace vortan::web {
namespace {

using host::samples::AMPLITUDE;
using host::samples::RATE;
constexpr int QUANTUM = 128;
constexpr double DELAY = SpeakerStream::SCHEDULE_SECONDS;
constexpr double RAMP_IN = 0.0004;
// How much longer a tone seems from first_sound() to last_sound(), and how
// far off that may be.
constexpr double RAMPS = 0.0016 - RAMP_IN;
constexpr double WAVE_TOLERANCE = 0.0012;

// The worklet's side: the stream's clock (the audio context's) and every
// sample it played; the timeline runs `offset` seconds ahead of the clock.
struct Worklet {
  explicit Worklet(double timeline_ahead) : offset(timeline_ahead) {}
  SpeakerStream stream{RATE, AMPLITUDE};
  double offset;
  double clock = 0;
  std::vector<float> played;

  double timeline() const { return clock + offset; }
  // A tone sent now, come `late` seconds after it was sent.
  void tone(double start, double seconds, double frequency, double late = 0) {
    stream.heard_at(timeline(), clock + late);
    stream.add({start, start + seconds, frequency});
  }
  // Plays on for `seconds`; returns the quanta it found the stream at rest
  // in (and did not render, as the worklet does not).
  int play(double seconds) {
    int resting = 0;
    for (double end = clock + seconds; clock < end; clock += QUANTUM / RATE) {
      if (stream.at_rest()) {
        ++resting;
        played.insert(played.end(), QUANTUM, 0.0f);
        continue;
      }
      const float* samples = stream.render(QUANTUM, clock);
      played.insert(played.end(), samples, samples + QUANTUM);
    }
    return resting;
  }
  // Seconds of the clock at which the played samples are first and last
  // louder than a tenth of the wave: the gate's ramp reaches it 0.4 ms
  // after a tone's start and leaves it 1.6 ms after its end (the wave's
  // last half may lie under it).
  double first_sound() const { return loud(true); }
  double last_sound() const { return loud(false); }
  double loud(bool first) const {
    std::size_t found = played.size();
    for (std::size_t i = 0; i < played.size(); ++i) {
      if (std::fabs(played[i]) > 0.1 * AMPLITUDE && (found == played.size() || !first)) found = i;
    }
    return static_cast<double>(found) / RATE;
  }
};

TEST(SpeakerStream, AToneSentNowIsHeardWholeTheDelayLater) {
  // Timeline 100 s ahead of the clock, the hand-over 0 to 15 ms late.
  for (double late : {0.0, 0.005, 0.015}) {
    Worklet worklet(100.0);
    worklet.play(0.1);
    const double sent = worklet.clock;
    worklet.tone(worklet.timeline(), 0.05, 440, late);
    worklet.play(0.3);
    // The tone, sent at the clock's `sent`, sounds from there on the delay
    // and the hand-over's lateness later, as long as it was asked for.
    EXPECT_NEAR(worklet.first_sound(), sent + DELAY + late + RAMP_IN, 0.0002) << late;
    EXPECT_NEAR(worklet.last_sound() - worklet.first_sound(), 0.05 + RAMPS, WAVE_TOLERANCE) << late;
  }
}

TEST(SpeakerStream, BackToBackTonesKeepTheirSpacingThoughHandOversComeUnevenly) {
  Worklet worklet(3.0);
  worklet.play(0.05);
  // Ten tones of 14 ms one after the other, each sent at its start, come
  // between 0 and 12 ms late.
  const double first = worklet.timeline();
  for (int i = 0; i < 10; ++i) {
    worklet.tone(first + i * 0.014, 0.014, i % 2 == 0 ? 440 : 660, (i * 7 % 5) * 0.003);
    worklet.play(0.014);
  }
  worklet.play(0.2);
  // One sound, never broken: no stretch of a millisecond without a wave.
  const std::size_t from = static_cast<std::size_t>(worklet.first_sound() * RATE);
  const std::size_t to = static_cast<std::size_t>(worklet.last_sound() * RATE);
  std::size_t quiet = 0;
  std::size_t longest_quiet = 0;
  for (std::size_t i = from; i < to; ++i) {
    quiet = std::fabs(worklet.played[i]) > 0.05 * AMPLITUDE ? 0 : quiet + 1;
    longest_quiet = std::max(longest_quiet, quiet);
  }
  EXPECT_LT(longest_quiet, static_cast<std::size_t>(0.001 * RATE));
  // As long as the ten, the later hand-overs' lateness taken a small share
  // at a time.
  EXPECT_NEAR(worklet.last_sound() - worklet.first_sound(), 0.14 + RAMPS, WAVE_TOLERANCE + 0.001);
}

TEST(SpeakerStream, RestsOnlyOnceTheToneHasFadedOut) {
  Worklet worklet(0.0);
  EXPECT_FALSE(worklet.stream.at_rest()) << "not yet rendered";
  worklet.play(0.01);
  EXPECT_TRUE(worklet.stream.at_rest());
  const double sent = worklet.clock;
  worklet.tone(worklet.timeline(), 0.02, 1000);
  EXPECT_FALSE(worklet.stream.at_rest());
  worklet.play(0.3);
  EXPECT_TRUE(worklet.stream.at_rest());
  // What the stream would have played had it been rendered all along.
  SpeakerStream reference(RATE, AMPLITUDE);
  reference.heard_at(sent, sent);
  reference.add({sent, sent + 0.02, 1000});
  std::vector<float> all;
  for (double clock = 0; all.size() < worklet.played.size(); clock += QUANTUM / RATE) {
    const float* samples = reference.render(QUANTUM, clock);
    all.insert(all.end(), samples, samples + QUANTUM);
  }
  // The skipped quanta held nothing: the fade's last samples were played.
  ASSERT_EQ(all.size(), worklet.played.size());
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], worklet.played[i]) << i;
}

TEST(SpeakerStream, MutingFadesOverFiveMillisecondsAndTheToneGoesOn) {
  Worklet worklet(0.0);
  worklet.play(0.01);
  worklet.tone(worklet.timeline(), 0.5, 440);
  worklet.play(0.15);
  worklet.stream.set_muted(true);
  const std::size_t muted_at = worklet.played.size();
  worklet.play(0.1);
  const auto peak = [&](std::size_t from, std::size_t to) {
    float result = 0;
    for (std::size_t i = from; i < to; ++i) result = std::max(result, std::fabs(worklet.played[i]));
    return result;
  };
  const std::size_t fade = static_cast<std::size_t>(SpeakerStream::MUTE_FADE_SECONDS * RATE);
  EXPECT_GT(peak(muted_at, muted_at + fade / 4), 0.5 * AMPLITUDE);
  EXPECT_EQ(peak(muted_at + fade, worklet.played.size()), 0.0f);
  EXPECT_FALSE(worklet.stream.at_rest()) << "the tone goes on underneath";
  worklet.stream.set_muted(false);
  const std::size_t unmuted_at = worklet.played.size();
  worklet.play(0.05);
  EXPECT_GT(peak(unmuted_at + fade, worklet.played.size()), 0.9 * AMPLITUDE);
}

TEST(SpeakerStream, AfterASuspensionTheNextToneIsHeardWhole) {
  Worklet worklet(0.0);
  worklet.play(0.01);
  worklet.tone(worklet.timeline(), 0.03, 880);
  worklet.play(0.5);
  ASSERT_TRUE(worklet.stream.at_rest());
  // The graph was suspended 2 s: the clock stood still, the timeline ran.
  worklet.offset += 2.0;
  const std::size_t before = worklet.played.size();
  worklet.tone(worklet.timeline(), 0.03, 880);
  worklet.play(0.2);
  const std::vector<float> after(worklet.played.begin() + static_cast<std::ptrdiff_t>(before), worklet.played.end());
  Worklet again(0.0);
  again.played = after;
  EXPECT_NEAR(again.first_sound(), DELAY + RAMP_IN, 0.0002);
  EXPECT_NEAR(again.last_sound() - again.first_sound(), 0.03 + RAMPS, WAVE_TOLERANCE);
}

}  // namespace
}  // namespace vortan::web
