#include "web/web_audio.hpp"

#include <algorithm>

// The page's side (web_library.js).
extern "C" {
// Returns 0 when the page has no sound.
int vortan_web_audio_open(double amplitude);
// No sound at all: the page's audio graph sleeps.
void vortan_web_audio_none();
void vortan_web_audio_close();
void vortan_web_audio_pause(int paused);
// A message to the speaker (speaker_worklet.js): its kind and arguments.
void vortan_web_audio_send(int kind, double a, double b, double c, double d);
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

WebAudio::WebAudio(std::function<double()> timeline, int volume_percent) : timeline_(std::move(timeline)) {
  open_ = vortan_web_audio_open(FULL_VOLUME_AMPLITUDE * std::clamp(volume_percent, 0, 100) / 100.0) != 0;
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

}  // namespace vortan::web
