// The PC speaker through Web Audio. The page's audio worklet synthesizes the
// speaker on the audio thread (speaker_worklet.js, speaker_stream.hpp); the
// program's thread only sends it each tone as it is played, with the
// timeline's time, so while a tone holds, or nothing sounds, the program's
// thread does nothing for the sound. While the speaker rests the page
// suspends the audio graph, and the next tone starts it again. Without an
// audio context everything is accepted and nothing heard.
#pragma once

#include <functional>

#include "host/tone_synth.hpp"

namespace vortan::web {

class WebAudio {
 public:
  // `timeline` reads the program's timeline. `volume_percent` 0..100.
  WebAudio(std::function<double()> timeline, int volume_percent);
  ~WebAudio();
  // The sound is off: the page's audio graph made for it sleeps.
  static void none();
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  bool open() const { return open_; }
  void add(const host::ToneSegment& segment);
  void stop_at(double time);
  // Silences the sound while the program goes on (the page lost focus).
  void set_muted(bool muted);
  void set_paused(bool paused);

 private:
  std::function<double()> timeline_;
  bool open_ = false;
  bool muted_ = false;
};

}  // namespace vortan::web
