// The PC speaker as a sample generator: square waves from a list of timed
// tone segments on the program's timeline. The audio callback asks it for
// samples; it knows nothing of SDL, so it can be tested alone.
#pragma once

#include <deque>

namespace vortan::sdl {

struct ToneSegment {
  double start = 0;      // timeline seconds
  double end = 0;        // timeline seconds, after start
  double frequency = 0;  // Hz; 0 is a rest
};

class ToneSynth {
 public:
  // Edges of a tone are shaped over this long, so starting and stopping a
  // tone does not click.
  static constexpr double RAMP_SECONDS = 0.002;

  // `amplitude` is the peak of the square wave, 0..1.
  ToneSynth(double sample_rate, double amplitude);

  // The speaker plays one tone at a time: a new segment cuts off whatever
  // was to sound from its start on.
  void add(const ToneSegment& segment);
  // Silence from `time` on.
  void stop_at(double time);
  void set_amplitude(double amplitude) { amplitude_ = amplitude; }

  // Fills `count` samples; sample i sounds at timeline time start + i / rate.
  // Calls must move forward in time; segments that have ended are dropped.
  void render(float* samples, int count, double start);

  std::size_t pending_segments() const { return segments_.size(); }

 private:
  double sample_rate_;
  double amplitude_;
  std::deque<ToneSegment> segments_;  // in order of start, not overlapping
  double phase_ = 0;      // 0..1 through the current period
  double frequency_ = 0;  // of the wave now sounding (kept while it fades)
  double gain_ = 0;       // envelope 0..1
};

}  // namespace vortan::sdl
