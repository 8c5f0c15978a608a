// The PC speaker through an SDL audio device. Tones are kept on the
// program's timeline: each callback renders the stretch of the timeline that
// lies a fixed delay behind the program, so a tone started "now" is heard from
// its start and tones keep their spacing. The delay is one and a half audio
// buffers, enough for the callback to come a little late or early. Without a
// device everything is accepted and nothing heard; the program's timing does
// not depend on the device at all. After a quarter second of silence the
// device is paused, so silence costs no synthesis; after two seconds it is
// closed, so that SDL's audio thread stops waking at the device's pace too.
// The next tone starts it (or opens it) again, the stream beginning at the
// tone's start so that the tone is heard whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "host/mute_fade.hpp"
#include "host/tone_synth.hpp"

namespace vortan::sdl {

// How the sound stream follows the timeline, measured at every callback.
struct SoundTiming {
  double sample_rate = 0;
  int buffer_samples = 0;     // samples a callback fills
  double schedule_delay = 0;  // how far behind the timeline the stream is meant to run
  std::uint64_t callbacks = 0;
  // Timeline time at a callback less the timeline time of the first sample
  // it renders: how far behind the program the stream really ran.
  double lag_min = 0;
  double lag_max = 0;
  double lag_total = 0;
  double longest_gap = 0;        // timeline seconds between two callbacks
  std::uint64_t resyncs = 0;     // jumps back onto the timeline (stalls, drivers off the clock)
  std::uint64_t late_tones = 0;  // tones whose start had already been rendered
  double latest_start = 0;       // the most such a tone started late
  double rendered_until = 0;     // timeline time the stream has been worked out up to
  // Timeline seconds skipped (less those gone over twice) in following the
  // timeline: a tone's length in the stream can be short by as much.
  double jumped = 0;
  std::uint64_t reopens = 0;  // times the device was opened again after silence
  // The longest from a tone that opened the device again to the device's
  // first callback (timeline seconds): what the opening adds to the delay.
  double longest_reopen = 0;

  double buffer_seconds() const { return sample_rate > 0 ? buffer_samples / sample_rate : 0; }
  double lag_mean() const { return callbacks > 0 ? lag_total / static_cast<double>(callbacks) : 0; }
  // From play_tone to the device: the delay behind the timeline plus the
  // buffer being played while the next one is filled.
  double latency() const { return schedule_delay + buffer_seconds(); }
};

class SdlAudio {
 public:
  // Samples a callback fills: 256 at 48 kHz is 5.3 ms, so a tone reaches the
  // device about 13 ms after it is played.
  static constexpr int BUFFER_SAMPLES = 256;
  static constexpr double SCHEDULE_BUFFERS = 1.5;

  // `timeline` reads the program's timeline; it is called from the audio
  // thread. `volume_percent` 0..100.
  SdlAudio(std::function<double()> timeline, int volume_percent);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // A sound device was found (it may be closed for the moment, in silence).
  bool open() const { return available_; }
  void add(const host::ToneSegment& segment);
  void stop_at(double time);
  // Silences the device while the program is paused.
  void set_paused(bool paused);
  // Pauses the device once it has played nothing but silence for
  // PAUSE_AFTER_SILENCE, so that silence costs no synthesis; the next tone
  // resumes it. Called from the program's thread (at its waits).
  void pause_when_silent();
  bool paused_for_silence() const { return paused_for_silence_; }
  bool closed_for_silence() const { return closed_for_silence_; }
  static constexpr double PAUSE_AFTER_SILENCE = 0.25;
  // Timeline seconds from the pause to closing the device.
  static constexpr double CLOSE_AFTER_PAUSE = 1.75;
  // Silences the sound while the program goes on (the window lost focus).
  void set_muted(bool muted);
  // The loudest sample the device has been given so far (0 while silent).
  float peak() const { return peak_.load(); }
  SoundTiming timing() const;

 private:
  static void callback(void* self, unsigned char* stream, int length);
  void fill(float* samples, int count);
  bool reopen();

  std::function<double()> timeline_;
  bool available_ = false;
  unsigned device_ = 0;  // 0 while closed (or without a device)
  // The rate the device gave at the first opening (with timing_'s buffer
  // size); it is opened again with the same, SDL converting should the
  // device now differ.
  double sample_rate_ = 48000;
  double next_sample_time_ = 0;  // timeline time of the next sample rendered
  bool rendering_ = false;       // next_sample_time_ is set
  // The stream that starts again begins no later than this (the start of
  // the tone that started it).
  double start_from_ = std::numeric_limits<double>::infinity();
  // The stream began again behind the schedule and keeps behind until the
  // next silence (audio thread).
  bool behind_after_start_ = false;
  double reopened_at_ = -1;       // timeline time of the latest opening again, until its first callback
  double steady_correction_ = 0;  // added at every callback: the device's own rate error
  double last_callback_ = 0;
  std::unique_ptr<host::ToneSynth> synth_;
  SoundTiming timing_;
  std::atomic<float> peak_{0.0f};
  bool muted_ = false;  // with the device locked
  double mute_change_time_ =
      -std::numeric_limits<double>::infinity();  // with the device locked: when muted_ last changed
  // Set by the audio thread once the stream has been silent long enough.
  std::atomic<bool> silent_{false};
  double silent_seconds_ = 0;        // audio thread only
  bool paused_for_silence_ = false;  // program's thread only
  double paused_at_ = 0;             // program's thread only: timeline time of that pause
  bool closed_for_silence_ = false;  // program's thread only
  bool paused_by_program_ = false;   // program's thread only
  host::MuteFade mute_fade_;         // audio thread only
};

}  // namespace vortan::sdl
