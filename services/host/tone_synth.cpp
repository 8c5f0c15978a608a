#include "host/tone_synth.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "vortan/text.hpp"

namespace vortan::host {
namespace {

constexpr int HALF_WIDTH = ToneSynth::EDGE_HALF_WIDTH;
// The band-limited step is tabulated at this many points a sample and read
// between them in a straight line, which is exact to about -100 dB.
constexpr int TABLE_POINTS_PER_SAMPLE = 256;
// The low-pass behind every edge: a Kaiser-windowed sinc whose response is
// flat to 0.35 of the sample rate (16.8 kHz at 48 kHz), half at 0.42 and at
// least 94 dB down beyond 0.52, so what would fold back lands above 23 kHz
// or is lost in the noise.
constexpr double KERNEL_CUTOFF = 0.42;  // of the sample rate
constexpr double KAISER_BETA = 9.0;
constexpr double PI = 3.14159265358979323846;

double bessel_i0(double x) {
  double sum = 1;
  double term = 1;
  for (int k = 1; k < 50 && term > 1e-17 * sum; ++k) {
    const double half = x / (2.0 * k);
    term *= half * half;
    sum += term;
  }
  return sum;
}

// The response of the low-pass to a unit step at 0: 0 long before, 1 long
// after, 0.5 at the step, rippling either side of it.
class BandLimitedStep {
 public:
  BandLimitedStep() {
    const int points = 2 * HALF_WIDTH * TABLE_POINTS_PER_SAMPLE;
    table_.assign(points + 1, 0.0);
    const double spacing = 1.0 / TABLE_POINTS_PER_SAMPLE;
    double sum = 0;
    for (int i = 0; i < points; ++i) {
      const double x = -HALF_WIDTH + i * spacing;
      // Simpson's rule over each table interval.
      sum += spacing / 6.0 * (impulse(x) + 4.0 * impulse(x + spacing / 2) + impulse(x + spacing));
      table_[i + 1] = sum;
    }
    for (double& value : table_) value /= sum;
  }

  // The step's value `x` samples after it (-HALF_WIDTH <= x < HALF_WIDTH)
  // less the plain step's (0 before, 1 from the step on).
  double residual(double x) const {
    const double position = (x + HALF_WIDTH) * TABLE_POINTS_PER_SAMPLE;
    const int last = static_cast<int>(table_.size()) - 2;
    const int i = std::clamp(static_cast<int>(position), 0, last);
    const double fraction = position - i;
    const double value = table_[i] + fraction * (table_[i + 1] - table_[i]);
    return x >= 0 ? value - 1.0 : value;
  }

 private:
  static double impulse(double x) {
    const double ratio = x / HALF_WIDTH;
    if (ratio <= -1.0 || ratio >= 1.0) return 0.0;
    const double arg = 2.0 * PI * KERNEL_CUTOFF * x;
    const double sinc = arg == 0.0 ? 1.0 : std::sin(arg) / arg;
    const double window = bessel_i0(KAISER_BETA * std::sqrt(1.0 - ratio * ratio)) / bessel_i0(KAISER_BETA);
    return 2.0 * KERNEL_CUTOFF * sinc * window;
  }

  std::vector<double> table_;
};

// Made once, never changed.
const BandLimitedStep& band_limited_step() {
  static const BandLimitedStep step;
  return step;
}

// The gate's ramp shaped into a smooth S, so its start and end have no
// corner either.
double smooth(double ramp) { return ramp * ramp * (3.0 - 2.0 * ramp); }

}  // namespace

int speaker_divisor(double frequency) {
  if (!(frequency > 0)) return LARGEST_DIVISOR;
  const double count = TIMER_CLOCK_HZ / frequency;
  if (count >= LARGEST_DIVISOR) return LARGEST_DIVISOR;
  return std::max(1, round_to_int(count));
}

double sounding_frequency(double frequency) {
  if (!(frequency > 0)) return 0;
  return TIMER_CLOCK_HZ / speaker_divisor(frequency);
}

ToneSynth::ToneSynth(double sample_rate, double amplitude)
    : sample_rate_(sample_rate),
      amplitude_(amplitude),
      centring_pole_(std::exp(-2.0 * PI * CENTRING_HZ / sample_rate)) {
  band_limited_step();  // build the table now rather than in the first callback
}

void ToneSynth::add(const ToneSegment& segment) {
  if (!(segment.end > segment.start)) return;
  stop_at(segment.start);
  segments_.push_back(segment);
}

void ToneSynth::stop_at(double time) {
  while (!segments_.empty() && segments_.back().start >= time) segments_.pop_back();
  if (!segments_.empty() && segments_.back().end > time) segments_.back().end = time;
}

double ToneSynth::horizon() const { return started_ ? worked_out_ : -std::numeric_limits<double>::infinity(); }

bool ToneSynth::silent_until(double start) const {
  if (!started_) return true;
  if (counting_) return false;
  const double to = start + (worked_out_ - next_time_);
  for (const ToneSegment& segment : segments_) {
    if (segment.frequency > 0 && segment.end > worked_out_ && segment.start < to) return false;
  }
  return true;
}

void ToneSynth::render(float* samples, int count, double start) { render(samples, count, start, 1.0 / sample_rate_); }

void ToneSynth::render(float* samples, int count, double start, double seconds_per_sample) {
  if (count <= 0) return;
  if (!started_) {
    start_at(start, seconds_per_sample);
  } else {
    // The timer runs on through a jump: only the timeline moves under it.
    const double shift = start - next_time_;
    worked_out_ += shift;
    next_edge_ += shift;
  }
  ramp_step_ = seconds_per_sample / RAMP_SECONDS;
  for (int i = 0; i < count; ++i) {
    work_out_sample(start + (i + HALF_WIDTH) * seconds_per_sample);
    samples[i] = hand_out_sample();
  }
  next_time_ = start + count * seconds_per_sample;
}

void ToneSynth::start_at(double start, double seconds_per_sample) {
  started_ = true;
  next_time_ = start;
  worked_out_ = start - seconds_per_sample;
  latest_ = RING;  // keeps every index of the ring arithmetic positive
  ramp_step_ = seconds_per_sample / RAMP_SECONDS;
  for (int k = 0; k < HALF_WIDTH; ++k) work_out_sample(start + k * seconds_per_sample);
}

const ToneSegment* ToneSynth::tone_at(double time) const {
  for (const ToneSegment& segment : segments_) {
    if (segment.start > time) return nullptr;
    if (time < segment.end) return &segment;
  }
  return nullptr;
}

double ToneSynth::half_count_seconds() const {
  // In its square-wave mode the timer holds an odd count high for one count
  // longer than low.
  const int counts = level_ > 0 ? (divisor_ + 1) / 2 : divisor_ / 2;
  return std::max(1, counts) / TIMER_CLOCK_HZ;
}

void ToneSynth::work_out_sample(double time) {
  const double previous = worked_out_;
  ++latest_;
  while (!segments_.empty() && segments_.front().end <= previous) segments_.pop_front();
  const auto audible = [this](const ToneSegment* tone) {
    return tone != nullptr && tone->frequency > 0 && sounding_frequency(tone->frequency) < highest_frequency();
  };
  const ToneSegment* tone = tone_at(time);
  const bool sounding = audible(tone);

  if (sounding && !counting_) {
    // From rest the timer starts afresh, high for its first half count.
    const double at = tone->start > previous ? tone->start : time;
    divisor_ = speaker_divisor(tone->frequency);
    edge(1.0 - level_, at, previous, time);
    level_ = 1;
    next_edge_ = at + half_count_seconds();
    counting_ = true;
  }
  while (counting_ && next_edge_ <= time) {
    const double at = next_edge_;
    edge(-2.0 * level_, at, previous, time);
    level_ = -level_;
    // A new count takes over at the edge, never in the middle of a half wave.
    const ToneSegment* loading = tone_at(at);
    if (audible(loading)) divisor_ = speaker_divisor(loading->frequency);
    next_edge_ = at + half_count_seconds();
  }

  ramp_ = sounding ? ramp_ + ramp_step_ : ramp_ - ramp_step_;
  // Whole steps need not add up to exactly 0 or 1.
  if (ramp_ > 1.0 - 1e-9) ramp_ = 1.0;
  if (ramp_ < 1e-9) ramp_ = 0.0;
  if (!sounding && ramp_ <= 0.0) {
    // The gate is shut: the cone rests and the timer's phase is forgotten.
    counting_ = false;
    level_ = 0;
  }
  Slot& slot = ring_[latest_ & (RING - 1)];
  slot.level = level_;
  slot.gain = smooth(ramp_);
  worked_out_ = time;
}

void ToneSynth::edge(double height, double time, double previous, double now) {
  // The edge lies `fraction` of a sample after the sample before the latest.
  const double fraction = std::clamp((time - previous) / (now - previous), 1e-9, 1.0);
  const BandLimitedStep& step = band_limited_step();
  for (int d = 1 - HALF_WIDTH; d <= HALF_WIDTH; ++d) {
    const std::uint64_t index = latest_ - 1 + static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
    ring_[index & (RING - 1)].residual += height * step.residual(d - fraction);
  }
}

float ToneSynth::hand_out_sample() {
  Slot& slot = ring_[(latest_ - HALF_WIDTH) & (RING - 1)];
  double out = 0;
  if (slot.gain > 0) {
    const double wave = slot.level + slot.residual;
    const double centred = wave - centring_in_ + centring_pole_ * centring_out_;
    centring_in_ = wave;
    centring_out_ = centred;
    out = amplitude_ * slot.gain * centred;
  } else {
    centring_in_ = 0;
    centring_out_ = 0;
  }
  slot = Slot{};
  return static_cast<float>(out);
}

}  // namespace vortan::host
