// The PC speaker as a sample generator. It works as the real machine does:
// the programmable interval timer divides its 1193182 Hz clock by a whole
// divisor and its output flips between high and low every half count; the
// speaker gate lets that wave through or holds the cone at rest. Tones come
// as timed segments on the program's timeline; the audio callback asks for
// samples. It knows nothing of SDL, so it can be tested alone.
//
// What a listener hears:
// - the pitch of the whole divisor, round(1193182 / f) clamped to 1..65535;
// - a new count loads at the timer's next edge, so a tone of the same pitch
//   runs on without a restart and a change of pitch never leaves a runt half
//   wave;
// - every edge is a band-limited step, so high tones do not fold back into
//   audible whine;
// - the gate opens and closes over a short smooth ramp, so tones start and
//   stop without a click;
// - a gentle high-pass, as the coupling of a speaker cone, keeps the wave
//   centred on zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace vortan::host {

// The timer's input clock.
constexpr double TIMER_CLOCK_HZ = 1193182.0;
constexpr int LARGEST_DIVISOR = 65535;

// The count the timer is loaded with for a tone of `frequency` Hz (> 0):
// round(1193182 / frequency), clamped to 1..65535.
int speaker_divisor(double frequency);
// The pitch that count sounds: 1193182 / divisor; 0 for frequency 0 (a rest).
double sounding_frequency(double frequency);

struct ToneSegment {
  double start = 0;      // timeline seconds
  double end = 0;        // timeline seconds, after start
  double frequency = 0;  // Hz as asked for; 0 is a rest
};

// The console bell as the speaker plays it, starting at `time`: a quarter
// second at 800 Hz. Both the window and the page sound it this way.
constexpr ToneSegment bell_tone(double time) { return {time, time + 0.25, 800.0}; }

class ToneSynth {
 public:
  // The gate opens and closes over this long.
  static constexpr double RAMP_SECONDS = 0.002;
  // A band-limited edge reaches this many samples to either side of it; the
  // speaker is worked out this far ahead of the samples handed out.
  static constexpr int EDGE_HALF_WIDTH = 16;
  // Corner of the high-pass that keeps the wave centred.
  static constexpr double CENTRING_HZ = 5.0;

  // `amplitude` is the height of the square wave, 0..1.
  ToneSynth(double sample_rate, double amplitude);

  // The speaker plays one tone at a time: a new segment cuts off whatever
  // was to sound from its start on. A segment that starts before horizon()
  // sounds from the horizon on.
  void add(const ToneSegment& segment);
  // Silence from `time` on.
  void stop_at(double time);
  void set_amplitude(double amplitude) { amplitude_ = amplitude; }

  // Fills `count` samples; sample i sounds at timeline time
  // start + i * seconds_per_sample (1 / sample rate unless given). A call
  // normally starts where the previous one ended; a start elsewhere moves the
  // timeline under the speaker in one jump, its wave running on unbroken.
  void render(float* samples, int count, double start);
  void render(float* samples, int count, double start, double seconds_per_sample);

  // The timeline time up to which the speaker has been worked out; nothing
  // before it can change any more.
  double horizon() const;
  std::size_t pending_segments() const { return segments_.size(); }
  // Nothing sounds from what has been worked out up to where a render from
  // timeline time `start` would go on: moving the timeline there in a jump
  // cuts no tone.
  bool silent_until(double start) const;
  // No tone to come and the gate closed: the speaker sounds nothing until a
  // tone is added.
  bool at_rest() const { return segments_.empty() && !counting_; }
  // Tones at or above this pitch are inaudible and left silent.
  double highest_frequency() const { return 0.45 * sample_rate_; }

 private:
  // One sample between being worked out and being handed out.
  struct Slot {
    double level = 0;     // the timer's output without band-limiting: -1, 0 (at rest) or 1
    double residual = 0;  // band-limiting corrections of nearby edges
    double gain = 0;      // the gate's envelope, 0..1
  };
  static constexpr std::size_t RING = 64;  // a power of two above 2 * EDGE_HALF_WIDTH
  static_assert(RING > 2 * EDGE_HALF_WIDTH && (RING & (RING - 1)) == 0);

  void start_at(double start, double seconds_per_sample);
  void work_out_sample(double time);
  void edge(double height, double time, double previous, double now);
  float hand_out_sample();
  const ToneSegment* tone_at(double time) const;
  double half_count_seconds() const;

  double sample_rate_;
  double amplitude_;
  std::deque<ToneSegment> segments_;  // in order of start, not overlapping

  bool started_ = false;
  double next_time_ = 0;      // timeline time of the next sample handed out
  double worked_out_ = 0;     // timeline time of the latest sample worked out
  std::uint64_t latest_ = 0;  // index of the latest sample worked out
  std::array<Slot, RING> ring_{};

  // The timer and the gate.
  bool counting_ = false;  // the gate is open or still closing
  int divisor_ = 0;
  double level_ = 0;
  double next_edge_ = 0;
  double ramp_ = 0;       // 0..1, shaped into the gain
  double ramp_step_ = 0;  // per sample

  // The centring high-pass.
  double centring_pole_;
  double centring_in_ = 0;
  double centring_out_ = 0;
};

}  // namespace vortan::host
