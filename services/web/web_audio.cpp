#include "web/web_audio.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// The page's side (web_library.js).
extern "C" {
double vortan_web_audio_open(void* audio, int buffer_samples);
void vortan_web_audio_close();
void vortan_web_audio_pause(int paused);

// Called by the page's audio graph for every buffer it plays.
EMSCRIPTEN_KEEPALIVE const float* vortan_web_audio_render(void* audio, int count) {
  return static_cast<vortan::web::WebAudio*>(audio)->render(count);
}
}

namespace vortan::web {
namespace {

// As loud as the window's speaker at the same volume.
constexpr double FULL_VOLUME_AMPLITUDE = 0.5;
// Each request takes this share of the stream's error against the timeline
// out; one request this far off (the tab was in the background, the program
// held the thread) puts the stream straight back onto the timeline.
constexpr double FOLLOW_SHARE = 0.1;
constexpr double RESYNC_SECONDS = 0.08;
constexpr double MUTE_FADE_SECONDS = 0.005;

}  // namespace

WebAudio::WebAudio(std::function<double()> timeline, int volume_percent)
    : timeline_(std::move(timeline)), buffer_(BUFFER_SAMPLES * 4) {
  const double amplitude = FULL_VOLUME_AMPLITUDE * std::clamp(volume_percent, 0, 100) / 100.0;
  sample_rate_ = vortan_web_audio_open(this, BUFFER_SAMPLES);
  synth_ = std::make_unique<host::ToneSynth>(sample_rate_ > 0 ? sample_rate_ : 48000.0, amplitude);
  if (sample_rate_ > 0) schedule_delay_ = SCHEDULE_BUFFERS * BUFFER_SAMPLES / sample_rate_;
}

WebAudio::~WebAudio() {
  if (open()) vortan_web_audio_close();
}

void WebAudio::add(const host::ToneSegment& segment) {
  if (open()) synth_->add(segment);
}

void WebAudio::stop_at(double time) {
  if (open()) synth_->stop_at(time);
}

void WebAudio::set_paused(bool paused) {
  if (open()) vortan_web_audio_pause(paused ? 1 : 0);
}

const float* WebAudio::render(int count) {
  count = std::clamp(count, 0, static_cast<int>(buffer_.size()));
  const double due = timeline_() - schedule_delay_;
  const double error = due - next_sample_time_;
  if (!rendering_ || std::fabs(error) > RESYNC_SECONDS) {
    next_sample_time_ = due;
    rendering_ = true;
  } else {
    next_sample_time_ += FOLLOW_SHARE * error;
  }
  synth_->render(buffer_.data(), count, next_sample_time_);
  next_sample_time_ += count / sample_rate_;
  // Muting fades the stream out and back in over a few milliseconds, so the
  // cut makes no click; the tones go on underneath on the timeline.
  const float target = muted_ ? 0.0f : 1.0f;
  const float step = static_cast<float>(1.0 / (MUTE_FADE_SECONDS * sample_rate_));
  for (int i = 0; i < count; ++i) {
    mute_gain_ = mute_gain_ < target ? std::min(target, mute_gain_ + step) : std::max(target, mute_gain_ - step);
    buffer_[static_cast<std::size_t>(i)] *= mute_gain_;
  }
  return buffer_.data();
}

}  // namespace vortan::web
