#include "sdl/sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vortan::sdl {
namespace {

// The loudest a full-volume square wave gets: square waves sound much louder
// than their peak suggests.
constexpr double FULL_VOLUME_AMPLITUDE = 0.5;
// At each callback the stream takes this share of its error against the
// timeline out in a small jump. The speaker's wave runs on through a jump, so
// the pitch never changes: only the tones' edges move, by a fraction of a
// millisecond. Callbacks that come a little early or late barely move it.
constexpr double FOLLOW_SHARE = 0.1;
// A device that takes samples a little faster or slower than its rate leaves
// the same error at every callback; this share of the error builds up into a
// steady correction that takes it out, up to a tenth of a buffer each time.
constexpr double STEADY_SHARE = 0.01;
constexpr double LARGEST_STEADY_BUFFERS = 0.1;
// One callback this far off (a stall, a pause, a driver off the clock) puts
// the stream straight back onto the timeline.
constexpr double RESYNC_SECONDS = 0.05;
// Samples below this are silence (the speaker's centring settles to zero).
constexpr float SILENT_LEVEL = 1e-5f;

// Locks the device against the callback for the life of the guard.
class DeviceLock {
 public:
  explicit DeviceLock(unsigned device) : device_(device) {
    if (device_ != 0) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  unsigned device_;
};

// The stream's format: one channel of floats at `frequency`, `samples` a
// callback.
SDL_AudioSpec stream_format(int frequency, int samples, SDL_AudioCallback callback, void* self) {
  SDL_AudioSpec format{};
  format.freq = frequency;
  format.format = AUDIO_F32SYS;
  format.channels = 1;
  format.samples = static_cast<Uint16>(samples);
  format.callback = callback;
  format.userdata = self;
  return format;
}

}  // namespace

SdlAudio::SdlAudio(std::function<double()> timeline, int volume_percent) : timeline_(std::move(timeline)) {
  const double amplitude = FULL_VOLUME_AMPLITUDE * std::clamp(volume_percent, 0, 100) / 100.0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "vortan: no sound: %s\n", SDL_GetError());
    synth_ = std::make_unique<host::ToneSynth>(sample_rate_, amplitude);
    return;
  }
  const SDL_AudioSpec wanted = stream_format(48000, BUFFER_SAMPLES, &SdlAudio::callback, this);
  SDL_AudioSpec obtained{};
  // The device may differ in rate; SDL converts the format and channels and
  // keeps the buffer at the size asked for.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    std::fprintf(stderr, "vortan: no sound: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    synth_ = std::make_unique<host::ToneSynth>(sample_rate_, amplitude);
    return;
  }
  available_ = true;
  sample_rate_ = obtained.freq;
  timing_.sample_rate = sample_rate_;
  timing_.buffer_samples = obtained.samples;
  // More than one buffer behind: a tone that starts while a buffer is being
  // played is still rendered whole in the next.
  timing_.schedule_delay = SCHEDULE_BUFFERS * obtained.samples / sample_rate_;
  synth_ = std::make_unique<host::ToneSynth>(sample_rate_, amplitude);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (available_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::reopen() {
  // The format the device gave at the start, so the stream's rate and
  // buffer stay what the timing was worked out for.
  const SDL_AudioSpec wanted =
      stream_format(static_cast<int>(sample_rate_), timing_.buffer_samples, &SdlAudio::callback, this);
  // No callback runs while closed: the stream's state is the program's.
  rendering_ = false;
  reopened_at_ = timeline_();
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    std::fprintf(stderr, "vortan: no sound any more: %s\n", SDL_GetError());
    available_ = false;
    return false;
  }
  ++timing_.reopens;
  closed_for_silence_ = false;
  return true;
}

void SdlAudio::add(const host::ToneSegment& segment) {
  if (closed_for_silence_ && !reopen()) return;
  if (device_ == 0) return;
  {
    DeviceLock lock(device_);
    const double late = synth_->horizon() - segment.start;
    if (late > 0 && segment.end > segment.start) {
      ++timing_.late_tones;
      timing_.latest_start = std::max(timing_.latest_start, late);
    }
    synth_->add(segment);
    // Not silent any more, whether or not the callback has seen the tone yet.
    silent_seconds_ = 0;
    silent_.store(false, std::memory_order_release);
    // A paused (or closed) stream starts again where the timeline is, a
    // schedule delay behind it as at the first callback, or at the tone's
    // start if that is earlier (the device took long to come back): the
    // tone is rendered whole, as soon as the device can play it.
    if (paused_for_silence_) {
      rendering_ = false;
      start_from_ = segment.start;
    }
  }
  if (paused_for_silence_) {
    paused_for_silence_ = false;
    if (!paused_by_program_) SDL_PauseAudioDevice(device_, 0);
  }
}

void SdlAudio::stop_at(double time) {
  if (device_ == 0) return;
  DeviceLock lock(device_);
  synth_->stop_at(time);
}

void SdlAudio::set_muted(bool muted) {
  DeviceLock lock(device_);
  muted_ = muted;
  mute_change_time_ = timeline_();
}

void SdlAudio::set_paused(bool paused) {
  paused_by_program_ = paused;
  if (device_ != 0 && !paused_for_silence_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::pause_when_silent() {
  if (device_ == 0) return;
  if (paused_for_silence_) {
    // Closing makes the audio thread end; a pause leaves it writing silence
    // at the device's pace. Not while the program itself is paused, whose
    // timeline stands still.
    if (!paused_by_program_ && timeline_() - paused_at_ >= CLOSE_AFTER_PAUSE) {
      SDL_CloseAudioDevice(device_);
      device_ = 0;
      closed_for_silence_ = true;
    }
    return;
  }
  if (!silent_.load(std::memory_order_acquire)) return;
  SDL_PauseAudioDevice(device_, 1);
  paused_for_silence_ = true;
  paused_at_ = timeline_();
}

SoundTiming SdlAudio::timing() const {
  DeviceLock lock(device_);
  return timing_;
}

void SdlAudio::callback(void* self, unsigned char* stream, int length) {
  static_cast<SdlAudio*>(self)->fill(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

void SdlAudio::fill(float* samples, int count) {
  // Runs on the audio thread with the device locked.
  const double now = timeline_();
  const double due = now - timing_.schedule_delay;
  if (!rendering_) {
    next_sample_time_ = std::min(due, start_from_);
    // A device slow to start (or open) again begins the stream behind the
    // schedule, at the tone that started it.
    behind_after_start_ = next_sample_time_ < due;
    start_from_ = std::numeric_limits<double>::infinity();
    rendering_ = true;
    if (reopened_at_ >= 0) {
      timing_.longest_reopen = std::max(timing_.longest_reopen, now - reopened_at_);
      reopened_at_ = -1;
    }
  } else {
    timing_.longest_gap = std::max(timing_.longest_gap, now - last_callback_);
    const double error = due - next_sample_time_;  // above 0: the stream runs too far behind
    if (behind_after_start_ && error > 0) {
      // The tone that started the stream again sounds whole, however late:
      // the stream stays behind while anything sounds and goes back onto
      // the schedule in the first silence, where the jump cuts nothing.
      if (synth_->silent_until(due)) {
        next_sample_time_ = due;
        behind_after_start_ = false;
      }
    } else if (std::fabs(error) > RESYNC_SECONDS) {
      behind_after_start_ = false;
      timing_.jumped += error;
      next_sample_time_ = due;
      ++timing_.resyncs;
    } else {
      behind_after_start_ = false;
      const double largest = LARGEST_STEADY_BUFFERS * timing_.buffer_seconds();
      steady_correction_ = std::clamp(steady_correction_ + STEADY_SHARE * error, -largest, largest);
      const double jump = FOLLOW_SHARE * error + steady_correction_;
      timing_.jumped += jump;
      next_sample_time_ += jump;
    }
  }
  last_callback_ = now;

  const double lag = now - next_sample_time_;
  timing_.lag_min = timing_.callbacks == 0 ? lag : std::min(timing_.lag_min, lag);
  timing_.lag_max = timing_.callbacks == 0 ? lag : std::max(timing_.lag_max, lag);
  timing_.lag_total += lag;
  ++timing_.callbacks;

  synth_->render(samples, count, next_sample_time_);
  // Muting fades the stream out (and back in) over a few milliseconds from
  // where the mute falls on the timeline, however late this callback comes,
  // so the cut makes no click; the tones go on underneath on the timeline.
  const auto changed_from = static_cast<int>(
      std::clamp(std::ceil((mute_change_time_ - next_sample_time_) * sample_rate_), 0.0, static_cast<double>(count)));
  mute_fade_.apply(samples, count, sample_rate_, muted_, changed_from);
  next_sample_time_ += count / sample_rate_;
  timing_.rendered_until = next_sample_time_;

  float loudest_here = 0;
  for (int i = 0; i < count; ++i) loudest_here = std::max(loudest_here, std::fabs(samples[i]));
  peak_.store(std::max(peak_.load(std::memory_order_relaxed), loudest_here), std::memory_order_relaxed);

  // Silence from here on until a tone is added: once it has lasted, the
  // program's thread may pause the device (the speaker is at rest, so the
  // stream stops and starts again at zero, without a click).
  if (synth_->at_rest() && loudest_here < SILENT_LEVEL) {
    silent_seconds_ += count / sample_rate_;
    if (silent_seconds_ >= PAUSE_AFTER_SILENCE) silent_.store(true, std::memory_order_release);
  } else {
    silent_seconds_ = 0;
  }
}

}  // namespace vortan::sdl
