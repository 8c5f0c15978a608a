#include "sdl/tone_synth.hpp"

#include <algorithm>

namespace vortan::sdl {
namespace {

// The correction of a band-limited step (polyBLEP): it rounds the jumps of
// the square wave over about one sample, so high tones do not alias into
// rough noise. `t` is the phase, `dt` the phase step per sample.
double step_correction(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

ToneSynth::ToneSynth(double sample_rate, double amplitude) : sample_rate_(sample_rate), amplitude_(amplitude) {}

void ToneSynth::add(const ToneSegment& segment) {
  if (!(segment.end > segment.start)) return;
  stop_at(segment.start);
  segments_.push_back(segment);
}

void ToneSynth::stop_at(double time) {
  while (!segments_.empty() && segments_.back().start >= time) segments_.pop_back();
  if (!segments_.empty() && segments_.back().end > time) segments_.back().end = time;
}

void ToneSynth::render(float* samples, int count, double start) {
  const double gain_step = 1.0 / (RAMP_SECONDS * sample_rate_);
  // Tones too high to be sampled are left out rather than folded down into
  // audible aliases; the speaker's top octaves are inaudible anyway.
  const double highest = 0.45 * sample_rate_;
  for (int i = 0; i < count; ++i) {
    const double time = start + i / sample_rate_;
    while (!segments_.empty() && segments_.front().end <= time) segments_.pop_front();
    double target = 0;
    if (!segments_.empty() && segments_.front().start <= time) {
      const double frequency = segments_.front().frequency;
      if (frequency > 0 && frequency < highest) {
        // A new pitch takes over at once with the phase running on, as the
        // speaker's timer does; only sound from silence ramps up.
        frequency_ = frequency;
        target = 1;
      }
    }
    gain_ = target > gain_ ? std::min(target, gain_ + gain_step) : std::max(target, gain_ - gain_step);
    if (gain_ <= 0) {
      samples[i] = 0.0f;
      continue;
    }
    const double dt = frequency_ / sample_rate_;
    double wave = phase_ < 0.5 ? 1.0 : -1.0;
    wave += step_correction(phase_, dt);
    double half = phase_ + 0.5;
    if (half >= 1.0) half -= 1.0;
    wave -= step_correction(half, dt);
    samples[i] = static_cast<float>(wave * gain_ * amplitude_);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

}  // namespace vortan::sdl
