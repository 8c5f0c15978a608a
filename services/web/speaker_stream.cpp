#include "web/speaker_stream.hpp"

#include <algorithm>
#include <cmath>

namespace vortan::web {

SpeakerStream::SpeakerStream(double sample_rate, double amplitude)
    : sample_rate_(sample_rate), synth_(sample_rate, amplitude), buffer_(LARGEST_RENDER) {}

void SpeakerStream::heard_at(double timeline_time, double stream_time) {
  // A hand-over comes late, never early (it waits for the audio thread,
  // whose clock also runs up to a burst ahead): each one seems to put the
  // timeline further behind the clock than it is, by its lateness. So the
  // offset takes the largest it sees, and falls towards a smaller one only
  // a small share at a time, as far as the two clocks drift apart. From
  // rest, or far off, it takes the new one at once.
  const double measured = timeline_time - stream_time;
  if (!following_ || synth_.at_rest() || std::fabs(measured - offset_) > RESYNC_SECONDS) {
    offset_ = measured;
    following_ = true;
  } else if (measured > offset_) {
    offset_ = measured;
  } else {
    offset_ += DRIFT_SHARE * (measured - offset_);
  }
}

const float* SpeakerStream::render(int count, double stream_time) {
  count = std::clamp(count, 0, LARGEST_RENDER);
  const double due = stream_time + offset_ - SCHEDULE_SECONDS;
  const double error = due - next_sample_time_;
  // A jump of the timeline under the speaker where nothing sounds cuts
  // nothing; while a tone sounds the stream moves a share at a time.
  if (!rendering_ || std::fabs(error) > RESYNC_SECONDS || synth_.silent_until(due)) {
    next_sample_time_ = due;
    rendering_ = true;
  } else {
    next_sample_time_ += FOLLOW_SHARE * error;
  }
  // The synthesis hands a sample out EDGE_HALF_WIDTH samples after working
  // it out: a render from rest hands out the last of the tone before it.
  const bool was_at_rest = synth_.at_rest();
  synth_.render(buffer_.data(), count, next_sample_time_);
  resting_ = was_at_rest && count >= host::ToneSynth::EDGE_HALF_WIDTH;
  next_sample_time_ += count / sample_rate_;
  mute_fade_.apply(buffer_.data(), count, sample_rate_, muted_);
  return buffer_.data();
}

}  // namespace vortan::web
