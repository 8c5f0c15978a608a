// The PC speaker through Web Audio. The page's audio worklet synthesizes the
// speaker on the audio thread (speaker_worklet.js, speaker_stream.hpp); the
// program's thread only sends it each tone as it is played, with the
// timeline's time, so while a tone holds, or nothing sounds, the program's
// thread does nothing for the sound. While the speaker rests the page
// suspends the audio graph, and the next tone starts it again. A page that
// has no audio worklet (browsers give it only to https pages and this
// machine's own address), or whose worklet did not load, plays the same
// stream here on the main thread, its samples asked for by the page's audio
// graph (a script processor), under the same rules. Without an audio context
// everything is accepted and nothing heard.
#pragma once

#include <functional>
#include <memory>

#include "host/tone_synth.hpp"
#include "web/speaker_stream.hpp"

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

  // The speaker on the main thread, where the page has no worklet: the page
  // starts it at its audio context's rate, hands it the messages the
  // worklet would have had (kind and arguments, and the audio context's
  // clock when they came), and asks it for samples.
  void play_here(double sample_rate);
  void receive(int kind, double a, double b, double c, double d, double arrived);
  const float* render(int count, double stream_time);
  bool at_rest() const { return !stream_ || stream_->at_rest(); }

 private:
  std::function<double()> timeline_;
  double amplitude_;
  bool open_ = false;
  bool muted_ = false;
  std::unique_ptr<SpeakerStream> stream_;  // the main thread's speaker
};

}  // namespace vortan::web
