// The speaker as players know it from the real machine: pitches of whole
// timer divisors, a wave that runs on across tones of one pitch, pitch
// changes at the timer's edges, no folded-back whine from high tones, no
// clicks where tones start and stop; and the sound device fed a short,
// measured delay behind the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend_rig.hpp"
#include "host/tone_synth.hpp"
#include "sdl/sdl_audio.hpp"
#include "synth_samples.hpp"

namespace vortan::sdl {
namespace {

using namespace host;
using namespace host::samples;
constexpr double PI = 3.14159265358979323846;

std::vector<float> render_tones(const std::vector<ToneSegment>& tones, double seconds) {
  ToneSynth synth(RATE, AMPLITUDE);
  for (const ToneSegment& tone : tones) synth.add(tone);
  return render(synth, 0.0, seconds);
}

// Where the wave crosses zero between `from` and `to` seconds, in seconds,
// read between samples in a straight line. Rising crossings only, or both.
std::vector<double> crossings(const std::vector<float>& s, double from, double to, bool rising_only) {
  std::vector<double> times;
  for (std::size_t i = std::max<std::size_t>(1, at(from)); i < std::min(s.size(), at(to)); ++i) {
    const bool rising = s[i - 1] < 0 && s[i] >= 0;
    const bool falling = s[i - 1] >= 0 && s[i] < 0;
    if (rising || (falling && !rising_only)) {
      const double fraction = s[i - 1] / (s[i - 1] - s[i]);
      times.push_back((static_cast<double>(i) - 1.0 + fraction) / RATE);
    }
  }
  return times;
}

// Full periods from first to last rising crossing.
double measured_frequency(const std::vector<float>& s, double from, double to) {
  const std::vector<double> rising = crossings(s, from, to, true);
  if (rising.size() < 2) return 0;
  return static_cast<double>(rising.size() - 1) / (rising.back() - rising.front());
}

// The pitch of most of the stretch: the median of the pitches of short
// windows, so a window where the stream stepped back onto the timeline
// (once in a while, when the machine is busy) does not count.
double steady_frequency(const std::vector<float>& s, double from, double to) {
  constexpr int WINDOWS = 5;
  std::vector<double> pitches;
  const double width = (to - from) / WINDOWS;
  for (int i = 0; i < WINDOWS; ++i) pitches.push_back(measured_frequency(s, from + i * width, from + (i + 1) * width));
  std::nth_element(pitches.begin(), pitches.begin() + WINDOWS / 2, pitches.end());
  return pitches[WINDOWS / 2];
}

float largest_step(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float largest = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, s.size()); ++i) {
    largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
  }
  return largest;
}

TEST(SpeakerTimer, APitchIsTheTimersClockOverAWholeDivisor) {
  struct Row {
    double asked;
    int divisor;  // 1193182 / asked, rounded
  };
  const std::vector<Row> rows{
      {37, 32248},    // 32248.2: the lowest tone the programs may play
      {440, 2712},    // 2711.8
      {800, 1491},    // 1491.5 less a little: the console bell
      {1000, 1193},   // 1193.2
      {4000, 298},    // 298.3
      {15000, 80},    // 79.5
      {32767, 36},    // 36.4: the highest the programs may play
      {18.2, 65535},  // 65559.5, more than the timer's 16 bits hold
      {2000000, 1},   // 0.6 rounds to 1, not to 0
  };
  for (const Row& row : rows) {
    EXPECT_EQ(speaker_divisor(row.asked), row.divisor) << row.asked;
    EXPECT_DOUBLE_EQ(sounding_frequency(row.asked), 1193182.0 / row.divisor) << row.asked;
  }
  EXPECT_NEAR(sounding_frequency(37), 37.000186, 1e-6);
  EXPECT_NEAR(sounding_frequency(440), 439.9638, 1e-4);
  EXPECT_NEAR(sounding_frequency(1000), 1000.1526, 1e-4);
  EXPECT_NEAR(sounding_frequency(32767), 33143.94, 1e-2);
  EXPECT_EQ(sounding_frequency(0), 0.0);  // a rest
}

TEST(SpeakerTimer, TheWaveSoundsTheDivisorsPitchNotTheOneAskedFor) {
  for (double asked : {137.0, 1000.0, 4000.0, 10000.0}) {
    std::vector<float> samples = render_tones({{0.0, 1.0, asked}}, 1.0);
    const double expected = sounding_frequency(asked);
    const double measured = measured_frequency(samples, 0.1, 0.9);
    EXPECT_NEAR(measured, expected, expected * 2e-5) << asked;
  }
  // 4000 Hz has no whole divisor: the timer sounds 4003.96 Hz.
  std::vector<float> samples = render_tones({{0.0, 1.0, 4000}}, 1.0);
  EXPECT_GT(measured_frequency(samples, 0.1, 0.9), 4003.0);
}

TEST(SpeakerPhase, TonesOfOnePitchRunOnInOneWave) {
  const std::vector<float> one = render_tones({{0.0, 0.3004, 523}}, 0.35);
  // Back to back, the join anywhere in a half wave: the same samples.
  for (double join : {0.1, 0.1 + 0.37 / RATE, 0.10091}) {
    const std::vector<float> two = render_tones({{0.0, join, 523}, {join, 0.3004, 523}}, 0.35);
    ASSERT_EQ(two.size(), one.size());
    for (std::size_t i = 0; i < one.size(); ++i) ASSERT_FLOAT_EQ(two[i], one[i]) << "join " << join << " sample " << i;
  }
  // Apart by less than the gate's ramp: the gate dips, but the timer keeps
  // counting, so every edge stays where the one tone has it.
  const std::vector<float> gapped = render_tones({{0.0, 0.1, 523}, {0.1005, 0.3004, 523}}, 0.35);
  const std::vector<double> expected = crossings(one, 0.01, 0.29, false);
  const std::vector<double> got = crossings(gapped, 0.01, 0.29, false);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 0.01 / RATE) << i;
}

TEST(SpeakerPhase, ANewPitchTakesOverAtTheTimersNextEdge) {
  struct Row {
    double from_hz;
    double to_hz;
  };
  const double change = 0.1 + 0.37 / RATE;
  const double tolerance = 0.5 / RATE;
  for (const Row& row : std::vector<Row>{{440, 660}, {660, 440}, {1000, 137}, {137, 1000}, {4000, 2000}}) {
    SCOPED_TRACE(std::to_string(row.from_hz) + " to " + std::to_string(row.to_hz));
    const std::vector<float> s = render_tones({{0.0, change, row.from_hz}, {change, 0.3, row.to_hz}}, 0.3);
    const double old_half = 0.5 / sounding_frequency(row.from_hz);
    const double new_half = 0.5 / sounding_frequency(row.to_hz);
    const std::vector<double> edges = crossings(s, 0.02, 0.28, false);
    int old_count = 0;
    int new_count = 0;
    for (std::size_t i = 1; i < edges.size(); ++i) {
      const double half = edges[i] - edges[i - 1];
      const bool is_old = std::fabs(half - old_half) < tolerance;
      const bool is_new = std::fabs(half - new_half) < tolerance;
      // Every half wave is whole: no runt and no stretched one at the change.
      EXPECT_TRUE(is_old || is_new) << "half wave of " << half * RATE << " samples ending at " << edges[i];
      // Before the change the old count, from one old half wave after it the new.
      if (edges[i] < change + tolerance) {
        EXPECT_TRUE(is_old) << edges[i];
      }
      if (edges[i - 1] > change + old_half + tolerance) {
        EXPECT_TRUE(is_new) << edges[i];
      }
      old_count += is_old;
      new_count += is_new;
    }
    EXPECT_GT(old_count, 10);
    EXPECT_GT(new_count, 10);
    // No step at the change beyond the wave's own edges.
    const float steady = std::max(largest_step(s, at(0.05), at(0.09)), largest_step(s, at(0.15), at(0.25)));
    EXPECT_LE(largest_step(s, at(change - 0.02), at(change + 0.02)), 1.01f * steady);
  }
}

// Power spectrum of `count` samples from `first` through a 4-term
// Blackman-Harris window (side lobes 92 dB down), by a plain DFT.
std::vector<double> power_spectrum(const std::vector<float>& s, std::size_t first, std::size_t count) {
  std::vector<double> windowed(count);
  for (std::size_t n = 0; n < count; ++n) {
    const double x = 2 * PI * static_cast<double>(n) / static_cast<double>(count);
    const double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    windowed[n] = window * s[first + n];
  }
  std::vector<double> cosines(count);
  std::vector<double> sines(count);
  for (std::size_t n = 0; n < count; ++n) {
    cosines[n] = std::cos(2 * PI * static_cast<double>(n) / static_cast<double>(count));
    sines[n] = std::sin(2 * PI * static_cast<double>(n) / static_cast<double>(count));
  }
  std::vector<double> power(count / 2 + 1);
  for (std::size_t k = 0; k < power.size(); ++k) {
    double re = 0;
    double im = 0;
    for (std::size_t n = 0; n < count; ++n) {
      const std::size_t turn = (k * n) % count;
      re += windowed[n] * cosines[turn];
      im -= windowed[n] * sines[turn];
    }
    power[k] = re * re + im * im;
  }
  return power;
}

struct Spectrum {
  double fundamental_db;  // power at the fundamental
  double spurious_db;     // the strongest bin that is no harmonic below half the rate, nor DC
};

Spectrum analyse(const std::vector<float>& s, double fundamental) {
  constexpr std::size_t COUNT = 4096;
  const std::vector<double> power = power_spectrum(s, at(0.1), COUNT);
  const double bin_hz = RATE / COUNT;
  const auto bin_of = [&](double hz) { return static_cast<long>(std::lround(hz / bin_hz)); };
  constexpr long NEAR_BINS = 8;  // the window's main lobe is 4 bins either side
  std::vector<bool> expected(power.size(), false);
  for (long b = 0; b <= NEAR_BINS; ++b) expected[b] = true;
  for (double harmonic = fundamental; harmonic < RATE / 2; harmonic += fundamental) {
    for (long b = bin_of(harmonic) - NEAR_BINS; b <= bin_of(harmonic) + NEAR_BINS; ++b) {
      if (b >= 0 && b < static_cast<long>(power.size())) expected[b] = true;
    }
  }
  double peak = 0;
  for (long b = bin_of(fundamental) - 2; b <= bin_of(fundamental) + 2; ++b) peak = std::max(peak, power[b]);
  double spurious = 1e-30;
  for (std::size_t b = 0; b < power.size(); ++b) {
    if (!expected[b]) spurious = std::max(spurious, power[b]);
  }
  return {10 * std::log10(peak), 10 * std::log10(spurious)};
}

TEST(SpeakerEdges, HighTonesDoNotFoldBackIntoWhine) {
  for (double asked : {15000.0, 10000.0, 5000.0}) {
    const double f0 = sounding_frequency(asked);
    const std::vector<float> s = render_tones({{0.0, 0.5, asked}}, 0.5);
    // The same tone as a plain square, each sample just high or low.
    std::vector<float> plain(s.size());
    for (std::size_t n = 0; n < plain.size(); ++n) {
      const double phase = std::fmod(static_cast<double>(n) * f0 / RATE, 1.0);
      plain[n] = static_cast<float>(phase < 0.5 ? AMPLITUDE : -AMPLITUDE);
    }
    const Spectrum band_limited = analyse(s, f0);
    const Spectrum naive = analyse(plain, f0);
    // Folded harmonics of the plain square stand out clearly (at 15 kHz its
    // third harmonic folds to 3.3 kHz at a third of the height, -10 dB);
    // band-limited edges keep everything but true harmonics 70 dB down.
    EXPECT_GT(naive.spurious_db - naive.fundamental_db, -30.0) << asked;
    EXPECT_LT(band_limited.spurious_db - band_limited.fundamental_db, -70.0) << asked;
    EXPECT_NEAR(band_limited.fundamental_db, naive.fundamental_db, 1.0) << asked;
  }
}

TEST(SpeakerEdges, TonesStartAndStopWithoutAClick) {
  const double start = 0.05 + 0.3 / RATE;
  const double end = 0.15 + 0.7 / RATE;
  const double ramp = ToneSynth::RAMP_SECONDS;
  // The gate may open along any shape that takes the ramp's time: it rises
  // no faster than 1.5 times the straight line (a smooth S at its steepest).
  const auto gate = [](double x) { return std::clamp(1.5 * x, 0.0, 1.0); };
  const std::size_t window = at(ramp) / 8;  // the first and last quarter millisecond of sound
  for (double asked : {100.0, 440.0, 1000.0, 4000.0}) {
    SCOPED_TRACE(asked);
    const std::vector<float> s = render_tones({{start, end, asked}}, 0.25);
    std::size_t first = 0;
    while (first < s.size() && s[first] == 0.0f) ++first;
    std::size_t last = s.size() - 1;
    while (last > 0 && s[last] == 0.0f) --last;
    ASSERT_LT(first, last);
    EXPECT_GE(first, at(start) - 1);
    EXPECT_LE(static_cast<double>(last) / RATE, end + ramp + 1.0 / RATE);
    // The sound grows and dies no faster than the gate's ramp (the wave's
    // height includes the ripple of its edges and the tilt of its centring)...
    for (std::size_t i = first; i <= last; ++i) {
      const double t = static_cast<double>(i) / RATE;
      const double envelope = std::min(gate((t - start) / ramp + 1.0 / (ramp * RATE)), gate(1.0 - (t - end) / ramp));
      ASSERT_LE(std::fabs(s[i]), 1.5 * AMPLITUDE * envelope + 1e-6) << "sample " << i;
    }
    // ...so the first and last samples of sound move in small steps, where a
    // plain square jumps by its whole height.
    EXPECT_LT(largest_step(s, first - 1, first + window), 0.1 * AMPLITUDE);
    EXPECT_LT(largest_step(s, last - window, last + 2), 0.1 * AMPLITUDE);
  }
  // A tone stopped halfway (a tone of duration 0) dies the same way.
  ToneSynth synth(RATE, AMPLITUDE);
  synth.add({0.0, 1.0, 700});
  synth.stop_at(0.1234);
  const std::vector<float> s = render(synth, 0.0, 0.2);
  std::size_t last = s.size() - 1;
  while (last > 0 && s[last] == 0.0f) --last;
  EXPECT_LE(static_cast<double>(last) / RATE, 0.1234 + ramp + 1.0 / RATE);
  EXPECT_GT(static_cast<double>(last) / RATE, 0.1234);
  EXPECT_LT(largest_step(s, last - window, last + 2), 0.1 * AMPLITUDE);
}

// ---- The sound device ------------------------------------------------------

double steady_seconds() {
  static const auto origin = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

// Sets an environment variable for the life of the guard.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

void report(const char* driver, const SoundTiming& t) {
  std::printf(
      "[ sound    ] %s: %d samples at %.0f Hz (%.2f ms), %.2f ms behind the timeline, latency %.2f ms;"
      " %llu callbacks, lag %.2f / %.2f / %.2f ms (min / mean / max), longest gap %.2f ms,"
      " %llu resyncs, %.2f ms jumped, %llu late tones (latest %.2f ms)\n",
      driver, t.buffer_samples, t.sample_rate, t.buffer_seconds() * 1e3, t.schedule_delay * 1e3, t.latency() * 1e3,
      static_cast<unsigned long long>(t.callbacks), t.lag_min * 1e3, t.lag_mean() * 1e3, t.lag_max * 1e3,
      t.longest_gap * 1e3, static_cast<unsigned long long>(t.resyncs), t.jumped * 1e3,
      static_cast<unsigned long long>(t.late_tones), t.latest_start * 1e3);
  ::testing::Test::RecordProperty("latency_ms", std::to_string(t.latency() * 1e3));
  ::testing::Test::RecordProperty("lag_mean_ms", std::to_string(t.lag_mean() * 1e3));
  ::testing::Test::RecordProperty("lag_max_ms", std::to_string(t.lag_max * 1e3));
}

std::vector<float> read_stream(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> stream;
  for (float sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) stream.push_back(sample);
  return stream;
}

// The first and last sample of each stretch of sound, stretches apart by
// more than 20 ms of stillness.
std::vector<std::pair<std::size_t, std::size_t>> sound_stretches(const std::vector<float>& stream) {
  std::vector<std::pair<std::size_t, std::size_t>> sounds;
  const std::size_t quiet = at(0.02);
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (std::fabs(stream[i]) < 1e-4f) continue;
    if (sounds.empty() || i > sounds.back().second + quiet) {
      sounds.push_back({i, i});
    } else {
      sounds.back().second = i;
    }
  }
  return sounds;
}

// Waits until the stream has been worked out past `time` on the timeline and
// a few buffers beyond (the disk driver has then written it), however slowly
// a loaded machine runs the audio thread; fails after twenty seconds.
void wait_for_stream_past(const SdlAudio& audio, double time) {
  const double past = time + 0.05;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (audio.timing().rendered_until < past) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the stream stopped short of " << past;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The program's timeline as the sound device moves it: each callback takes it
// one buffer on, at the device's own pace however late a loaded machine runs
// the audio thread, and the test moves it while the device is paused or
// closed (as the program's waits would). The tests wait on its callbacks,
// never for a while of the wall clock.
class DeviceClock {
 public:
  double operator()() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::this_thread::get_id() == test_thread_) return time_;
    const double then = time_;
    time_ += static_cast<double>(SdlAudio::BUFFER_SAMPLES) / RATE;
    ++callbacks_;
    moved_.notify_all();
    return then;
  }
  void advance(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    time_ += seconds;
  }
  // Until `done` holds, looked at after each callback; false when the
  // device stopped calling back (twenty seconds without a callback).
  bool until(const std::function<bool()>& done) {
    while (!done()) {
      std::unique_lock<std::mutex> lock(mutex_);
      const std::uint64_t seen = callbacks_;
      if (!moved_.wait_for(lock, std::chrono::seconds(20), [&] { return callbacks_ != seen; })) return false;
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable moved_;
  const std::thread::id test_thread_ = std::this_thread::get_id();
  double time_ = 0;
  std::uint64_t callbacks_ = 0;
};

// The stream worked out past `time` and a few buffers beyond (the disk
// driver has then written it).
bool stream_past(DeviceClock& clock, const SdlAudio& audio, double time) {
  return clock.until([&] { return audio.timing().rendered_until >= time + 0.05; });
}

// Waits until a file has grown by `bytes`, however slowly the machine runs.
bool grows_by(const std::string& file, std::uintmax_t bytes) {
  std::error_code error;
  const std::uintmax_t from = std::filesystem::file_size(file, error);
  for (int look = 0; look < 4000; ++look) {
    if (std::filesystem::file_size(file, error) >= from + bytes) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(SpeakerDevice, TheStreamCarriesTheTimersPitchAShortDelayBehindTheProgram) {
  testing::ScratchDirectory directory;
  const std::string file = (directory.path() / "speaker.raw").string();
  SoundTiming timing;
  {
    // SDL's disk driver writes the stream to a file as it plays it, at the
    // pace of a real device.
    ScopedVariable driver("SDL_AUDIODRIVER", "disk");
    ScopedVariable output("SDL_DISKAUDIOFILE", file);
    DeviceClock clock;
    SdlAudio audio(std::ref(clock), 100);
    ASSERT_TRUE(audio.open());
    const double asked_at = clock();
    audio.add({asked_at, asked_at + 0.3, 10000});
    ASSERT_TRUE(stream_past(clock, audio, asked_at + 0.3));
    timing = audio.timing();
  }
  report("disk", timing);

  // What the audio buffer size gives: under 20 ms from play to device.
  EXPECT_EQ(timing.sample_rate, 48000);
  EXPECT_EQ(timing.buffer_samples, SdlAudio::BUFFER_SAMPLES);
  EXPECT_LT(timing.latency(), 0.020);
  EXPECT_GT(timing.callbacks, 10u);
  EXPECT_LE(timing.lag_min, timing.lag_mean());
  EXPECT_LE(timing.lag_mean(), timing.lag_max);

  std::ifstream in(file, std::ios::binary);
  std::vector<float> stream;
  for (float sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) stream.push_back(sample);
  std::size_t first = 0;
  while (first < stream.size() && std::fabs(stream[first]) < 0.01f) ++first;
  std::size_t last = stream.size();
  while (last > first && std::fabs(stream[last - 1]) < 0.01f) --last;
  ASSERT_LT(first + at(0.2), last) << stream.size() << " samples written";
  // The whole tone, once: its length on the timeline, give or take the jumps
  // the stream made to follow the timeline (a loaded machine runs the disk
  // driver behind its pace, and the stream catches up by skipping).
  EXPECT_NEAR(static_cast<double>(last - first) / RATE, 0.3, 0.06 + std::fabs(timing.jumped));
  // 10000 Hz has no whole divisor: the timer's 10026.7 Hz, not 10000, however
  // the stream follows the timeline. Following it stretches the stream by a
  // little on each buffer as the device's pace wavers; 1 Hz of that is a
  // sixth of a cent, far below hearing and 26 times less than the divisor's
  // error.
  const double from = static_cast<double>(first) / RATE + 0.05;
  const double measured = steady_frequency(stream, from, from + 0.2);
  std::printf("[ sound    ] pitch %.4f Hz over the whole stretch, %.4f Hz steady\n",
              measured_frequency(stream, from, from + 0.2), measured);
  EXPECT_NEAR(measured, sounding_frequency(10000), 1.0);
}

TEST(SpeakerDevice, ASweepPlayedToneByToneReachesTheDeviceAndItsTimingIsMeasured) {
  ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
  SdlAudio audio(steady_seconds, 40);
  ASSERT_TRUE(audio.open());
  for (int look = 0; look < 4000 && audio.timing().callbacks == 0; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A sweep as the game plays one: each tone asked for when the one before
  // ends, 0.1 clock ticks each, for a second.
  double start = steady_seconds();
  const double length = 0.1 / 18.2;
  for (int i = 0; i < 180; ++i) {
    const double wake = start;
    while (steady_seconds() < wake) std::this_thread::sleep_for(std::chrono::microseconds(200));
    audio.add({start, start + length, 500.0 + 20 * (i % 20)});
    start += length;
  }
  wait_for_stream_past(audio, start);
  const SoundTiming timing = audio.timing();
  report("dummy", timing);
  EXPECT_GT(timing.callbacks, 50u);
  EXPECT_LT(timing.latency(), 0.020);
  EXPECT_GT(audio.peak(), 0.0f);
}

TEST(SpeakerDevice, SilencePausesTheDeviceAndTheNextToneSoundsWholeWithoutAClick) {
  testing::ScratchDirectory directory;
  const std::string file = (directory.path() / "speaker.raw").string();
  SoundTiming timing;
  double tone_seconds = 0.2;
  {
    ScopedVariable driver("SDL_AUDIODRIVER", "disk");
    ScopedVariable output("SDL_DISKAUDIOFILE", file);
    DeviceClock clock;
    SdlAudio audio(std::ref(clock), 100);
    ASSERT_TRUE(audio.open());
    double asked_at = clock();
    audio.add({asked_at, asked_at + 0.05, 1000});
    // Not while a tone is to sound, nor at once after it.
    audio.pause_when_silent();
    EXPECT_FALSE(audio.paused_for_silence());
    ASSERT_TRUE(clock.until([&] {
      audio.pause_when_silent();
      return audio.paused_for_silence();
    }));
    // The silence is counted in whole buffers of the stream, which may run
    // up to a buffer and a little ahead of the timeline.
    EXPECT_GE(clock() - (asked_at + 0.05), SdlAudio::PAUSE_AFTER_SILENCE - 0.02);
    // Paused: nothing is worked out any more, while SDL's audio thread goes on
    // writing silence (16 buffers of it).
    const std::uint64_t callbacks = audio.timing().callbacks;
    ASSERT_TRUE(grows_by(file, 16 * SdlAudio::BUFFER_SAMPLES * sizeof(float)));
    EXPECT_EQ(audio.timing().callbacks, callbacks);

    asked_at = clock();
    audio.add({asked_at, asked_at + tone_seconds, 1000});
    EXPECT_FALSE(audio.paused_for_silence());
    ASSERT_TRUE(stream_past(clock, audio, asked_at + tone_seconds));
    timing = audio.timing();
    EXPECT_GT(timing.callbacks, callbacks);
  }
  // The tone was not started late: the stream began again behind it.
  EXPECT_EQ(timing.late_tones, 0u);
  EXPECT_LT(timing.latency(), 0.020);

  const std::vector<float> stream = read_stream(file);
  // Two stretches of sound; between and around them the stream is still
  // (the pause and the start again made no click).
  const std::vector<std::pair<std::size_t, std::size_t>> sounds = sound_stretches(stream);
  ASSERT_EQ(sounds.size(), 2u) << stream.size() << " samples written";
  const auto [first, last] = sounds[1];
  EXPECT_NEAR(static_cast<double>(last - first) / RATE, tone_seconds, 0.06 + std::fabs(timing.jumped));
  EXPECT_LT(largest_step(stream, first - 1, first + at(ToneSynth::RAMP_SECONDS) / 8), 0.1 * 0.5);
}

// Whether this process has a thread for SDL's audio device (named once it
// has started), waiting up to twenty seconds for it to come or go.
bool audio_thread_runs(bool wanted) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (true) {
    bool found = false;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) found = true;
    }
    if (found == wanted || std::chrono::steady_clock::now() > give_up) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(SpeakerDevice, LongerSilenceClosesTheDeviceAndTheNextToneOpensItAndSoundsWhole) {
  testing::ScratchDirectory directory;
  const std::string file = (directory.path() / "speaker.raw").string();
  SoundTiming timing;
  const double tone_seconds = 0.2;
  {
    ScopedVariable driver("SDL_AUDIODRIVER", "disk");
    ScopedVariable output("SDL_DISKAUDIOFILE", file);
    DeviceClock clock;
    SdlAudio audio(std::ref(clock), 100);
    ASSERT_TRUE(audio.open());
    EXPECT_TRUE(audio_thread_runs(true));
    double asked_at = clock();
    audio.add({asked_at, asked_at + 0.05, 1000});
    ASSERT_TRUE(clock.until([&] {
      audio.pause_when_silent();
      return audio.paused_for_silence();
    }));
    // Paused, the device moves the timeline no more: the program's waits do.
    for (int i = 0; i < 400 && !audio.closed_for_silence(); ++i) {
      clock.advance(0.01);
      audio.pause_when_silent();
    }
    ASSERT_TRUE(audio.closed_for_silence());
    EXPECT_GE(clock() - (asked_at + 0.05), SdlAudio::PAUSE_AFTER_SILENCE + SdlAudio::CLOSE_AFTER_PAUSE - 0.02);
    EXPECT_TRUE(audio.open()) << "a device closed for silence is still there for the next tone";
    // Closed: SDL's audio thread has ended, so silence wakes nothing.
    EXPECT_FALSE(audio_thread_runs(false));

    asked_at = clock();
    audio.add({asked_at, asked_at + tone_seconds, 1000});
    EXPECT_FALSE(audio.closed_for_silence());
    EXPECT_TRUE(audio_thread_runs(true));
    ASSERT_TRUE(stream_past(clock, audio, asked_at + tone_seconds));
    timing = audio.timing();
  }
  report("disk, opened again", timing);
  std::printf("[ sound    ] opened again %llu times, its first callback %.2f ms after the tone\n",
              static_cast<unsigned long long>(timing.reopens), timing.longest_reopen * 1e3);
  ::testing::Test::RecordProperty("reopen_ms", std::to_string(timing.longest_reopen * 1e3));
  EXPECT_EQ(timing.reopens, 1u);
  EXPECT_EQ(timing.late_tones, 0u);

  // The device opened again writes its stream afresh: the tone from its very
  // start, whole, from rest without a click.
  const std::vector<float> stream = read_stream(file);
  const std::vector<std::pair<std::size_t, std::size_t>> sounds = sound_stretches(stream);
  ASSERT_EQ(sounds.size(), 1u) << stream.size() << " samples written";
  const auto [first, last] = sounds[0];
  EXPECT_NEAR(static_cast<double>(last - first) / RATE, tone_seconds, 0.06 + std::fabs(timing.jumped));
  EXPECT_LT(largest_step(stream, first > 0 ? first - 1 : 0, first + at(ToneSynth::RAMP_SECONDS) / 8), 0.1 * 0.5);
}

// A device that is slow to open again after the silence: SDL's disk driver
// writing into a pipe that is opened for reading only `opening` ms after the
// tone asks for the device, so the open blocks that long as a slow sound
// server's does. The tone may start late, never shorter, and the stream is
// back on its schedule after it.
class SlowOpening : public ::testing::TestWithParam<int> {};

TEST_P(SlowOpening, TheToneThatOpensTheDeviceAgainSoundsWhole) {
  const int opening_ms = GetParam();
  const double tone_seconds = 0.23;
  testing::ScratchDirectory directory;
  const std::string file = (directory.path() / "speaker.raw").string();
  const std::string pipe = (directory.path() / "speaker.pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The program's timeline may leap ahead (a long wait), so that the device
  // closes without two seconds of real time.
  std::atomic<double> leap{0.0};
  const auto timeline = [&] { return steady_seconds() + leap.load(); };
  std::vector<char> piped;
  std::thread reader;
  double asked_at = 0;
  double jumped = 0;  // timeline the stream jumped over while the tone sounded
  {
    ScopedVariable driver("SDL_AUDIODRIVER", "disk");
    ScopedVariable output("SDL_DISKAUDIOFILE", file);
    SdlAudio audio(timeline, 100);
    ASSERT_TRUE(audio.open());
    for (int i = 0; i < 2000 && !audio.paused_for_silence(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      audio.pause_when_silent();
    }
    ASSERT_TRUE(audio.paused_for_silence());
    leap = leap.load() + SdlAudio::CLOSE_AFTER_PAUSE;
    audio.pause_when_silent();
    ASSERT_TRUE(audio.closed_for_silence());

    ScopedVariable slow_output("SDL_DISKAUDIOFILE", pipe);
    // It reads until the device closes its end of the pipe.
    reader = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(opening_ms));
      std::ifstream in(pipe, std::ios::binary);
      piped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    const double jumped_before = audio.timing().jumped;
    asked_at = timeline();
    audio.add({asked_at, asked_at + tone_seconds, 1000});
    EXPECT_GE(timeline() - asked_at, opening_ms * 1e-3 - 0.001) << "the device did not open slowly";
    wait_for_stream_past(audio, asked_at + tone_seconds);
    jumped = audio.timing().jumped - jumped_before;
    // Back on the schedule in the silence after the tone.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (timeline() - audio.timing().rendered_until > 0.03) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the stream stayed behind";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(audio.timing().reopens, 1u);
  }
  reader.join();
  std::vector<float> stream(piped.size() / sizeof(float));
  std::memcpy(stream.data(), piped.data(), stream.size() * sizeof(float));
  const std::vector<std::pair<std::size_t, std::size_t>> sounds = sound_stretches(stream);
  ASSERT_EQ(sounds.size(), 1u) << stream.size() << " samples written";
  const double heard = static_cast<double>(sounds[0].second - sounds[0].first) / RATE;
  std::printf("[ sound    ] opening %d ms: a %.3f s tone heard for %.4f s\n", opening_ms, tone_seconds, heard);
  // From the gate's first opening to its closing: the tone and one ramp. On
  // the schedule (an opening at once) the stream follows the device's pace:
  // the disk driver takes a buffer every whole 5 ms for 5.3 ms of sound, up
  // to 7% longer, and a callback that a loaded machine runs late is followed
  // by a jump as long as the lateness. Behind the schedule after a slow
  // opening the stream does not jump while the tone sounds.
  const double followed = opening_ms == 0 ? std::max(0.0, jumped) : 0.0;
  EXPECT_GE(heard, tone_seconds - 0.001 - followed) << jumped * 1e3 << " ms jumped";
  EXPECT_LE(heard, 1.07 * tone_seconds + ToneSynth::RAMP_SECONDS + 0.001);
}

INSTANTIATE_TEST_SUITE_P(Openings, SlowOpening, ::testing::Values(0, 30, 100, 300),
                         [](const ::testing::TestParamInfo<int>& opening) {
                           return std::to_string(opening.param) + "ms";
                         });

}  // namespace
}  // namespace vortan::sdl
