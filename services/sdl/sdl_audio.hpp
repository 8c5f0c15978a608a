// The PC speaker through an SDL audio device. Tones are kept on the
// program's timeline: the callback renders the stretch of the timeline that
// is due, a fixed delay behind the program, so a tone started "now" is heard
// from its start. Without a device everything is accepted and nothing heard;
// the program's timing does not depend on the device at all.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "sdl/tone_synth.hpp"

namespace vortan::sdl {

class SdlAudio {
 public:
  // `timeline` reads the program's timeline; it is called from the audio
  // thread. `volume_percent` 0..100.
  SdlAudio(std::function<double()> timeline, int volume_percent);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool open() const { return device_ != 0; }
  void add(const ToneSegment& segment);
  void stop_at(double time);
  // Silences the device while the program is paused.
  void set_paused(bool paused);
  // The loudest sample the device has been given so far (0 while silent).
  float peak() const { return peak_.load(); }

 private:
  static void callback(void* self, unsigned char* stream, int length);
  void fill(float* samples, int count);

  std::function<double()> timeline_;
  unsigned device_ = 0;
  double sample_rate_ = 48000;
  double delay_ = 0;              // how far behind the timeline the sound runs
  double next_sample_time_ = 0;  // timeline time of the next sample rendered
  bool rendering_ = false;       // next_sample_time_ is set
  std::unique_ptr<ToneSynth> synth_;
  std::atomic<float> peak_{0.0f};
};

}  // namespace vortan::sdl
