#include "sdl/sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vortan::sdl {
namespace {

// The loudest a full-volume square wave gets: square waves sound much louder
// than their peak suggests.
constexpr double FULL_VOLUME_AMPLITUDE = 0.5;
// If the audio clock and the timeline drift apart by more than this (a
// stalled device, a pause), the sound jumps back onto the timeline.
constexpr double RESYNC_SECONDS = 0.03;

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

}  // namespace

SdlAudio::SdlAudio(std::function<double()> timeline, int volume_percent) : timeline_(std::move(timeline)) {
  const double amplitude = FULL_VOLUME_AMPLITUDE * std::clamp(volume_percent, 0, 100) / 100.0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "vortan: no sound: %s\n", SDL_GetError());
    synth_ = std::make_unique<ToneSynth>(sample_rate_, amplitude);
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &SdlAudio::callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // The device may differ in rate; SDL converts the format and channels.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    std::fprintf(stderr, "vortan: no sound: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    synth_ = std::make_unique<ToneSynth>(sample_rate_, amplitude);
    return;
  }
  sample_rate_ = obtained.freq;
  // Two buffers behind: a tone that starts between two callbacks is still
  // rendered whole.
  delay_ = 2.0 * obtained.samples / sample_rate_;
  synth_ = std::make_unique<ToneSynth>(sample_rate_, amplitude);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudio::add(const ToneSegment& segment) {
  if (device_ == 0) return;
  DeviceLock lock(device_);
  synth_->add(segment);
}

void SdlAudio::stop_at(double time) {
  if (device_ == 0) return;
  DeviceLock lock(device_);
  synth_->stop_at(time);
}

void SdlAudio::set_paused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::callback(void* self, unsigned char* stream, int length) {
  static_cast<SdlAudio*>(self)->fill(reinterpret_cast<float*>(stream),
                                     length / static_cast<int>(sizeof(float)));
}

void SdlAudio::fill(float* samples, int count) {
  // Runs on the audio thread with the device locked.
  const double due = timeline_() - delay_;
  if (!rendering_ || std::fabs(next_sample_time_ - due) > RESYNC_SECONDS) next_sample_time_ = due;
  rendering_ = true;
  synth_->render(samples, count, next_sample_time_);
  next_sample_time_ += count / sample_rate_;
  float loudest = peak_.load(std::memory_order_relaxed);
  for (int i = 0; i < count; ++i) loudest = std::max(loudest, std::fabs(samples[i]));
  peak_.store(loudest, std::memory_order_relaxed);
}

}  // namespace vortan::sdl
