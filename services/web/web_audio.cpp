#include "web/web_audio.hpp"

#include <emscripten.h>

#include <algorithm>

// The page's side (web_library.js).
extern "C" {
// Returns 0 when the page has no sound.
int vortan_web_audio_open(void* audio, double amplitude);
// No sound at all: the page's audio graph sleeps.
void vortan_web_audio_none();
void vortan_web_audio_close();
void vortan_web_audio_pause(int paused);
// A message to the speaker (speaker_worklet.js): its kind and arguments.
void vortan_web_audio_send(int kind, double a, double b, double c, double d);

// The main thread's speaker, called by the page (web_library.js).
EMSCRIPTEN_KEEPALIVE void vortan_web_speaker_here(void* audio, double sample_rate) {
  static_cast<vortan::web::WebAudio*>(audio)->play_here(sample_rate);
}
EMSCRIPTEN_KEEPALIVE void vortan_web_speaker_receive(void* audio, int kind, double a, double b, double c, double d,
                                                     double arrived) {
  static_cast<vortan::web::WebAudio*>(audio)->receive(kind, a, b, c, d, arrived);
}
EMSCRIPTEN_KEEPALIVE const float* vortan_web_speaker_render(void* audio, int count, double stream_time) {
  return static_cast<vortan::web::WebAudio*>(audio)->render(count, stream_time);
}
EMSCRIPTEN_KEEPALIVE int vortan_web_speaker_at_rest(void* audio) {
  return static_cast<vortan::web::WebAudio*>(audio)->at_rest() ? 1 : 0;
}
}

namespace vortan::web {
namespace {

// As loud as the window's speaker at the same volume.
constexpr double FULL_VOLUME_AMPLITUDE = 0.5;
// The kinds of message the speaker takes.
constexpr int TONE = 1;
constexpr int SILENCE = 2;
constexpr int MUTE = 3;

}  // namespace

WebAudio::WebAudio(std::function<double()> timeline, int volume_percent)
    : timeline_(std::move(timeline)), amplitude_(FULL_VOLUME_AMPLITUDE * std::clamp(volume_percent, 0, 100) / 100.0) {
  open_ = vortan_web_audio_open(this, amplitude_) != 0;
}

void WebAudio::none() { vortan_web_audio_none(); }

WebAudio::~WebAudio() {
  if (open_) vortan_web_audio_close();
}

void WebAudio::add(const host::ToneSegment& segment) {
  if (open_) vortan_web_audio_send(TONE, segment.start, segment.end, segment.frequency, timeline_());
}

void WebAudio::stop_at(double time) {
  if (open_) vortan_web_audio_send(SILENCE, time, timeline_(), 0, 0);
}

void WebAudio::set_muted(bool muted) {
  if (!open_ || muted == muted_) return;
  muted_ = muted;
  vortan_web_audio_send(MUTE, muted ? 1 : 0, 0, 0, 0);
}

void WebAudio::set_paused(bool paused) {
  if (open_) vortan_web_audio_pause(paused ? 1 : 0);
}

void WebAudio::play_here(double sample_rate) { stream_ = std::make_unique<SpeakerStream>(sample_rate, amplitude_); }

// As the worklet takes them (speaker_worklet.js).
void WebAudio::receive(int kind, double a, double b, double c, double d, double arrived) {
  if (!stream_) return;
  if (kind == TONE) {
    stream_->heard_at(d, arrived);
    stream_->add({a, b, c});
  } else if (kind == SILENCE) {
    stream_->heard_at(b, arrived);
    stream_->stop_at(a);
  } else if (kind == MUTE) {
    stream_->set_muted(a != 0);
  }
}

const float* WebAudio::render(int count, double stream_time) {
  return stream_ ? stream_->render(count, stream_time) : nullptr;
}

}  // namespace vortan::web
