// The PC speaker through Web Audio. The page's audio graph asks for samples
// from the main thread (a script processor); each request renders the
// stretch of the program's timeline that lies a fixed delay behind the
// program, as the window backend's sound device does, so a tone started "now"
// is heard from its start and tones keep their spacing. Without an audio
// context everything is accepted and nothing heard.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "host/tone_synth.hpp"

namespace vortan::web {

class WebAudio {
 public:
  // Samples a request fills: 1024 at 48 kHz is 21 ms. The main thread also
  // runs the program, so requests come less evenly than a sound thread's:
  // the stream runs two buffers behind the timeline.
  static constexpr int BUFFER_SAMPLES = 1024;
  static constexpr double SCHEDULE_BUFFERS = 2.0;

  // `timeline` reads the program's timeline. `volume_percent` 0..100.
  WebAudio(std::function<double()> timeline, int volume_percent);
  ~WebAudio();
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  bool open() const { return sample_rate_ > 0; }
  void add(const host::ToneSegment& segment);
  void stop_at(double time);
  // Silences the sound while the program goes on (the page lost focus).
  void set_muted(bool muted) { muted_ = muted; }
  void set_paused(bool paused);

  // Renders the next `count` samples into the buffer it returns (called by
  // the page's audio graph through vortan_web_audio_render).
  const float* render(int count);

 private:
  std::function<double()> timeline_;
  double sample_rate_ = 0;
  double schedule_delay_ = 0;
  bool rendering_ = false;
  double next_sample_time_ = 0;
  std::unique_ptr<host::ToneSynth> synth_;
  std::vector<float> buffer_;
  bool muted_ = false;
  float mute_gain_ = 1.0f;
};

}  // namespace vortan::web
