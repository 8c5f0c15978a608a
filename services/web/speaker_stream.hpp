// The PC speaker as the page's audio thread plays it: the tone synthesis
// (host/tone_synth.hpp) behind a stream that runs a fixed delay behind the
// program's timeline. The program's thread only hands over its tones, each
// with the timeline's time as it was sent; the stream keeps the offset of
// the timeline against its own clock (the audio context's) from those times
// and renders the stretch of the timeline that lies the delay behind it, so
// a tone started "now" is heard from its start and tones keep their
// spacing. It knows nothing of the browser: the audio worklet calls it
// (speaker_worklet.cpp).
#pragma once

#include <vector>

#include "host/mute_fade.hpp"
#include "host/tone_synth.hpp"

namespace vortan::web {

class SpeakerStream {
 public:
  // How far behind the timeline the stream runs: the hand-over from the
  // program's thread and the audio thread's bursts (it renders a device's
  // buffer at a time) fit in it.
  static constexpr double SCHEDULE_SECONDS = 0.04;
  // Each render takes this share of the stream's error against the
  // timeline out; one this far off (the page was in the background, the
  // sound was suspended) puts the stream straight back onto the timeline.
  static constexpr double FOLLOW_SHARE = 0.1;
  static constexpr double RESYNC_SECONDS = 0.08;
  // The share of a later hand-over's lateness the offset takes.
  static constexpr double DRIFT_SHARE = 0.02;
  static constexpr double MUTE_FADE_SECONDS = host::MuteFade::SECONDS;
  // At most this many samples a render.
  static constexpr int LARGEST_RENDER = 4096;

  SpeakerStream(double sample_rate, double amplitude);

  // The timeline's time when a tone was sent, and the stream's clock when
  // it came: how the two lie against each other.
  void heard_at(double timeline_time, double stream_time);
  void add(const host::ToneSegment& segment) {
    synth_.add(segment);
    resting_ = false;
  }
  void stop_at(double time) { synth_.stop_at(time); }
  // Fades the stream out or back in; the tones go on underneath.
  void set_muted(bool muted) { muted_ = muted; }

  // The next `count` samples (at most LARGEST_RENDER), the first sounding
  // at the stream's clock `stream_time`.
  const float* render(int count, double stream_time);

  // Nothing sounds and nothing is to come, the last of a tone handed out
  // and the mute's fade done: until the next tone every sample is 0, and
  // the stream need not be rendered at all.
  bool at_rest() const { return resting_ && synth_.at_rest() && mute_fade_.settled(muted_); }

 private:
  double sample_rate_;
  host::ToneSynth synth_;
  bool following_ = false;  // offset_ has been measured
  double offset_ = 0;       // timeline time less stream time
  bool rendering_ = false;
  double next_sample_time_ = 0;  // timeline time of the next sample
  std::vector<float> buffer_;
  bool muted_ = false;
  host::MuteFade mute_fade_;
  bool resting_ = false;
};

}  // namespace vortan::web
