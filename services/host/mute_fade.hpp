// Muting a stream of samples without a click: the window's device and the
// page's audio thread fade out (and back in) over a few milliseconds, and the
// tones go on underneath.
#pragma once

#include <algorithm>

namespace vortan::host {

class MuteFade {
 public:
  static constexpr double SECONDS = 0.005;

  // Fades `count` samples at `sample_rate` toward silence when `muted`, else
  // toward full loudness; before sample `changed_from` the stream heads for
  // the other one (the mute changed there on the timeline).
  void apply(float* samples, int count, double sample_rate, bool muted, int changed_from = 0) {
    const float step = static_cast<float>(1.0 / (SECONDS * sample_rate));
    for (int i = 0; i < count; ++i) {
      const float target = muted == (i >= changed_from) ? 0.0f : 1.0f;
      gain_ = gain_ < target ? std::min(target, gain_ + step) : std::max(target, gain_ - step);
      samples[i] *= gain_;
    }
  }
  // True once the fade has reached where `muted` leads.
  bool settled(bool muted) const { return gain_ == (muted ? 0.0f : 1.0f); }

 private:
  float gain_ = 1.0f;
};

}  // namespace vortan::host
