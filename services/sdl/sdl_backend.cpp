// The player's backend: one window, the keyboard, the PC speaker through the
// sound device, and real time.
#include "vortan/sdl_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/snapshot.hpp"
#include "host/host_input.hpp"
#include "host/real_time_waits.hpp"
#include "sdl/sdl_audio.hpp"
#include "sdl/sdl_gamepad.hpp"
#include "sdl/sdl_keys.hpp"
#include "sdl/sdl_video.hpp"
#include "vortan/machine.hpp"
#include "vortan/pc_keys.hpp"
#include "vortan/render.hpp"
#include "vortan/services.hpp"

namespace vortan::sdl {
namespace {

using Clock = std::chrono::steady_clock;

// Timed waits present what the program drew at their start, then sleep
// straight to their deadline and read the window system's events there,
// without waking for events: a program reads the keyboard after its wait, so
// an event is seen no sooner for waking at it, and each wake costs a switch
// into the program and back. Long waits sleep in slices of this long, so
// that a closed window ends them soon.
constexpr double TIMED_WAIT_SLICE = 0.05;
// The throttle of polls (a throttled poll sleeps less when an event arrives
// on a driver that can say so) and the waits for input: host/real_time_waits.hpp.
using host::INPUT_WAIT_SECONDS;
using host::local_time_of_day;
using host::POLL_THROTTLE_SECONDS;
using host::poll_throttled;
// Where the video driver cannot wake a sleeping wait when an event arrives
// (SDL then polls every millisecond), waits sleep in slices of this long.
constexpr double EVENT_SLICE_SECONDS = 0.005;
constexpr double NEVER = std::numeric_limits<double>::infinity();
// The window system is asked for new events at most this often outside the
// waits (which sleep until an event arrives where the driver can).
constexpr double PUMP_INTERVAL = 0.004;
// A present is started in a timed wait only with this much room before the
// deadline: a multiple of what presents have recently cost, plus a margin.
constexpr double PRESENT_ROOM_FACTOR = 1.5;
constexpr double PRESENT_ROOM_MARGIN = 0.0005;
constexpr double PRESENT_COST_SMOOTHING = 0.9;
// After this many refresh intervals without a present, a changed picture is
// presented even when that makes a wait late.
constexpr double PRESENT_OVERDUE = 1.25;
// A changed picture that a timed wait could not present at its start (the
// refresh interval had its present) waits for the next wait's start, unless
// this wait lasts beyond this many refresh intervals after the last present;
// then the wait wakes to present it. A program that paces itself faster than
// the display so presents only at its waits' starts, with no wakes of their own.
constexpr double PRESENT_HOLD = 2.0;
// Nor are two presents closer together than this many refresh intervals, the
// first of which the display would never show (a present late in one
// interval and one early in the next, when waits come irregularly).
constexpr double PRESENT_MIN_GAP = 0.5;

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const WindowSettings& settings)
      : start_(Clock::now()), start_time_of_day_(local_time_of_day()), input_(settings) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    video_ = std::make_unique<SdlVideo>(settings);
    gamepads_ = std::make_unique<SdlGamepads>();
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    blocking_event_waits_ = driver == "x11" || driver == "wayland" || driver == "windows" || driver == "cocoa";
    if (settings.sound) audio_ = std::make_unique<SdlAudio>([this] { return now(); }, settings.volume_percent);
  }

  ~SdlBackend() override {
    audio_.reset();
    gamepads_.reset();
    video_.reset();
  }

  // Each program brings a machine of its own, whose screen versions count
  // from the start again: its first screen is presented whatever the last
  // program's count was.
  void attach(Machine& machine) override {
    machine_ = &machine;
    presented_version_ = machine.screen_version;
    redraw_ = true;
  }
  void detach() override { machine_ = nullptr; }

  double now() override { return seconds_between(start_, Clock::now()) - paused_nanoseconds_.load() * 1e-9; }
  double start_time_of_day() override { return start_time_of_day_; }

  void wait_until(double deadline) override {
    // What the program drew before its wait is shown at the wait's start.
    pump();
    if (!machine().quit_requested) present_if_due(deadline - now());
    while (!machine().quit_requested) {
      const double remaining = deadline - now();
      if (remaining <= 0) break;
      double wake = std::min({remaining, TIMED_WAIT_SLICE, until_gamepad_repeat()});
      const double present_in = until_held_present(deadline);
      const bool for_present = present_in < wake && present_in + present_room() < remaining;
      if (for_present) wake = present_in;
      std::this_thread::sleep_for(std::chrono::duration<double>(wake));
      if (for_present) {
        // A wake only to present asks the window system for nothing: its
        // events are read at the end of the wait, before the program reads them.
        present_if_due(deadline - now());
      } else {
        pump();
      }
    }
    last_wait_end_ = real_time();
  }

  void wait_for_input() override {
    const std::uint64_t events_before = key_events_;
    while (true) {
      pump();
      if (key_events_ != events_before || machine().quit_requested) break;
      present_if_due();
      wait_for_events(
          std::min({until_present_due(), until_gamepad_repeat(), until_gamepad_update(), INPUT_WAIT_SECONDS}));
    }
    last_wait_end_ = real_time();
  }

  void poll() override {
    if (poll_throttled(real_time(), last_wait_end_)) {
      // A loop that only polls would spin a whole core; a short sleep that
      // ends at the next event costs it nothing it can notice.
      wait_for_events(POLL_THROTTLE_SECONDS);
      // Only a program that polls without waiting presents in its polls;
      // others present at their waits, once their drawing is done.
      pump();
      present_if_due();
      return;
    }
    pump();
  }

  void start_tone(double start, double frequency, double seconds) override {
    if (audio_) audio_->add({start, start + seconds, frequency});
  }
  void stop_tone(double time) override {
    if (audio_) audio_->stop_at(time);
  }
  void beep(double time) override {
    if (audio_) audio_->add(host::bell_tone(time));
  }

  SdlStatistics statistics() const {
    SdlStatistics statistics;
    statistics.presents = presents_;
    statistics.present_seconds = present_seconds_;
    statistics.refresh_rate = video_->refresh_rate();
    statistics.sound_open = audio_ && audio_->open();
    statistics.sound_peak = audio_ ? audio_->peak() : 0.0f;
    if (audio_) {
      const SoundTiming timing = audio_->timing();
      statistics.sound_rendered_until = timing.rendered_until;
      statistics.sound_latency = timing.latency();
      statistics.sound_reopens = timing.reopens;
      statistics.sound_longest_reopen = timing.longest_reopen;
    }
    statistics.video_driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    statistics.fullscreen = video_->fullscreen();
    Size size = video_->window_size();
    statistics.window_width = size.width;
    statistics.window_height = size.height;
    statistics.screenshots = screenshots_;
    statistics.gamepads = gamepads_->open_count();
    statistics.event_reads = event_reads_;
    statistics.last_present_time = last_present_end_;
    statistics.last_presented_version = presented_version_;
    return statistics;
  }

  std::uint32_t window_id() const { return video_->window_id(); }

  WindowPicture presented_window() const {
    WindowPicture picture;
    Size size;
    picture.pixels = video_->read_window(size);
    picture.width = size.width;
    picture.height = size.height;
    picture.through_renderer = video_->uses_renderer();
    return picture;
  }

 private:
  Machine& machine() {
    if (machine_ == nullptr) throw ServiceError("Illegal function call", "window backend used before attach");
    return *machine_;
  }

  double real_time() const { return seconds_between(start_, Clock::now()); }

  // ---- Presenting ---------------------------------------------------------

  bool screen_changed() const { return machine_ != nullptr && (redraw_ || !machine_->screen_changes.empty()); }

  double present_interval() const { return 1.0 / video_->refresh_rate(); }

  // Presents when something changed and the refresh interval it is in has
  // had no present yet, so drawing calls cost no presents of their own and
  // the display is given at most one picture a refresh (PRESENT_MIN_GAP
  // apart at the least). The intervals follow one another from a present,
  // and start afresh at a present after a pause of more than one. A wait
  // that ends within `time_left` does not start a present that would make
  // it late, unless the picture is a whole refresh overdue.
  void present_if_due(double time_left = NEVER) {
    if (!screen_changed()) return;
    const double time = real_time();
    if (presents_ > 0 && time < present_allowed()) return;
    const double since = time - last_present_;
    if (presents_ > 0 && time_left < present_room() && since < PRESENT_OVERDUE * present_interval()) {
      return;
    }
    const bool whole = redraw_;
    redraw_ = false;
    const bool presented = video_->present(*machine_, whole);
    machine_->screen_changes.clear();
    // Drawing that left every pixel as it was shows nothing new.
    if (!presented) return;
    presented_version_ = machine_->screen_version;
    const double interval = present_interval();
    next_present_ = presents_ > 0 && time < next_present_ + interval ? next_present_ + interval : time + interval;
    const double finished = real_time();
    const double cost = finished - time;
    present_cost_ = std::max(cost, PRESENT_COST_SMOOTHING * present_cost_ + (1 - PRESENT_COST_SMOOTHING) * cost);
    present_seconds_ += cost;
    last_present_ = time;
    ++presents_;
    last_present_end_ = now();
  }

  double present_room() const { return PRESENT_ROOM_FACTOR * present_cost_ + PRESENT_ROOM_MARGIN; }

  // The real time from which the next present may start.
  double present_allowed() const {
    return std::max(next_present_, last_present_ + PRESENT_MIN_GAP * present_interval());
  }

  double until_present_due() const {
    if (!screen_changed()) return NEVER;
    return std::max(0.0, present_allowed() - real_time());
  }

  // When a timed wait ending at `deadline` is to wake to present (NEVER when
  // the picture can wait for the next wait's start: PRESENT_HOLD).
  double until_held_present(double deadline) {
    if (!screen_changed()) return NEVER;
    const double deadline_in_real_time = real_time() + (deadline - now());
    if (deadline_in_real_time <= last_present_ + PRESENT_HOLD * present_interval()) return NEVER;
    return until_present_due();
  }

  // ---- Events -------------------------------------------------------------

  // Delivers the events in SDL's queue, asking the window system for new
  // ones only when it was last asked PUMP_INTERVAL ago or more: the keyboard
  // reads of a pass right after its wait find what the wait fetched, instead
  // of each asking the X server again (five times a pass in the game).
  void pump() {
    if (audio_) audio_->pause_when_silent();
    const double time = real_time();
    if (time - last_pump_ >= PUMP_INTERVAL) {
      SDL_PumpEvents();
      ++event_reads_;
      last_pump_ = time;
    }
    gamepads_->update(time);
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
    gamepads_->repeat(real_time(), gamepad_keys_);
    deliver_gamepad_keys();
    if (paused_) stay_paused();
  }

  double until_gamepad_repeat() { return std::max(0.0, gamepads_->next_repeat() - real_time()); }
  // A wait for input wakes to read the open gamepads, whose buttons do not
  // wake it as the window system's events do.
  double until_gamepad_update() { return std::max(0.0, gamepads_->next_update() - real_time()); }

  // The gamepad's keys reach the machine as the keyboard's do.
  void deliver_gamepad_keys() {
    for (const GamepadKey& key : gamepad_keys_) {
      if (key.down) {
        machine().key_down(key.key->make_code, key.text);
      } else {
        machine().key_up(key.key->make_code);
      }
      ++key_events_;
    }
    gamepad_keys_.clear();
  }

  // Sleeps up to `seconds`, less when an event arrives and the driver can
  // say so.
  void wait_for_events(double seconds) {
    if (!(seconds > 0)) return;
    if (blocking_event_waits_) {
      SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
      ++event_reads_;
      last_pump_ = real_time();  // the wait asked the window system
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, EVENT_SLICE_SECONDS)));
    }
  }

  // The program's time stands still while the window is out of focus and the
  // settings ask for a pause.
  void stay_paused() {
    const Clock::time_point began = Clock::now();
    if (audio_) audio_->set_paused(true);
    SDL_Event event;
    while (paused_ && !machine().quit_requested) {
      present_if_due();
      wait_for_events(INPUT_WAIT_SECONDS);
      while (SDL_PollEvent(&event)) handle(event);
    }
    if (audio_) audio_->set_paused(false);
    paused_nanoseconds_ += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - began).count();
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:  // the window's close button, or Ctrl+C in the terminal
        machine().quit_requested = true;
        break;
      case SDL_WINDOWEVENT: handle_window(event.window); break;
      case SDL_KEYDOWN: key_event(event.key, true); break;
      case SDL_KEYUP: key_event(event.key, false); break;
      case SDL_TEXTINPUT: text_typed(event.text.text); break;
      case SDL_MOUSEMOTION: pointer(PointerEvent::Kind::MOVE, event.motion.x, event.motion.y, SDL_BUTTON_LEFT); break;
      case SDL_MOUSEBUTTONDOWN:
        pointer(PointerEvent::Kind::DOWN, event.button.x, event.button.y, event.button.button);
        break;
      case SDL_MOUSEBUTTONUP:
        pointer(PointerEvent::Kind::UP, event.button.x, event.button.y, event.button.button);
        break;
      default:
        if (gamepads_->handle(event, real_time(), gamepad_keys_)) deliver_gamepad_keys();
        break;
    }
  }

  // The mouse, for a program that asked for the pointer (the others never
  // see it, and their waits do not end for it).
  void pointer(PointerEvent::Kind kind, int window_x, int window_y, int sdl_button) {
    if (!machine().pointer_wanted) return;
    if (kind != PointerEvent::Kind::MOVE && sdl_button != SDL_BUTTON_LEFT && sdl_button != SDL_BUTTON_RIGHT) return;
    int x = 0, y = 0;
    video_->screen_point(window_x, window_y, x, y);
    const PointerButton button = sdl_button == SDL_BUTTON_RIGHT ? PointerButton::RIGHT : PointerButton::LEFT;
    if (machine().pointer_event(kind, x, y, button)) ++key_events_;
  }

  void handle_window(const SDL_WindowEvent& window) {
    switch (window.event) {
      case SDL_WINDOWEVENT_CLOSE: machine().quit_requested = true; break;
      case SDL_WINDOWEVENT_FOCUS_LOST: focus_lost(); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        input_.focus_gained();
        paused_ = false;
        if (audio_) audio_->set_muted(false);
        break;
      case SDL_WINDOWEVENT_MOVED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        video_->update_refresh_rate();
        redraw_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_RESTORED: redraw_ = true; break;
      default: break;
    }
  }

  void key_event(const SDL_KeyboardEvent& event, bool down) {
    host::HostKey key;
    key.key = pc_key_for_sdl_scancode(event.keysym.scancode);
    key.down = down;
    key.repeat = event.repeat != 0;
    key.alt = (event.keysym.mod & KMOD_ALT) != 0;
    const Uint16 modifiers = event.keysym.mod;
    const host::KeyOutcome outcome = input_.key(machine_, key, [&] {
      return queue_text_of_key(*key.key, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_NUM) != 0);
    });
    if (outcome.reached) ++key_events_;
    if (outcome.command == host::HostCommand::SCREENSHOT) screenshot();
    if (outcome.command == host::HostCommand::TOGGLE_WHOLE_SCREEN) {
      video_->toggle_fullscreen();
      redraw_ = true;
    }
  }

  // A key still down when the window loses focus would never see its key-up.
  void focus_lost() {
    key_events_ += static_cast<std::uint64_t>(input_.focus_lost(machine_));
    gamepads_->release_all(gamepad_keys_);
    deliver_gamepad_keys();
    paused_ = input_.paused();
    if (audio_) audio_->set_muted(input_.muted());
  }

  // Typed characters in the layout's own text. The machine's character set is
  // code page 437, of which only the ASCII part is typed here.
  void text_typed(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
      const auto byte = static_cast<unsigned char>(*c);
      if (byte < 0x20 || byte >= 0x7F) continue;
      Machine& m = machine();
      if (m.key_queue.size() < KEY_QUEUE_CAPACITY) m.key_queue.push_back(std::string(1, *c));
      ++key_events_;
    }
  }

  // F12: the picture as a PNG file in the current directory.
  void screenshot() {
    if (machine_ == nullptr) return;
    const std::string name =
        host::screenshot_name(std::time(nullptr), [](const std::string& n) { return std::filesystem::exists(n); });
    try {
      write_indexed_png(render_screen(*machine_), name);
      ++screenshots_;
      std::fprintf(stderr, "vortan: screenshot %s\n", name.c_str());
    } catch (const ServiceError& error) {
      std::fprintf(stderr, "vortan: no screenshot: %s (%s)\n", error.text().c_str(), error.detail().c_str());
    }
  }

  Clock::time_point start_;
  double start_time_of_day_;
  std::atomic<std::int64_t> paused_nanoseconds_{0};  // read by the audio thread
  Machine* machine_ = nullptr;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlGamepads> gamepads_;
  std::vector<GamepadKey> gamepad_keys_;  // what the gamepads did, to deliver

  host::HostInput input_;  // keys, repeats, F12 and Alt+Enter, focus
  std::uint64_t key_events_ = 0;
  bool paused_ = false;
  bool blocking_event_waits_ = false;  // SDL_WaitEventTimeout sleeps until an event

  std::uint64_t presented_version_ = 0;
  bool redraw_ = true;
  double last_present_ = 0;      // real time the last present started
  double next_present_ = 0;      // real time the next refresh interval starts
  double last_present_end_ = 0;  // timeline time when the last present finished
  double present_cost_ = 0.002;  // recent seconds per present, a cautious start
  double present_seconds_ = 0;
  std::uint64_t presents_ = 0;
  double last_wait_end_ = 0;
  double last_pump_ = -1;
  std::uint64_t event_reads_ = 0;
  int screenshots_ = 0;
};

SdlBackend& sdl_backend(Backend& backend) {
  auto* sdl = dynamic_cast<SdlBackend*>(&backend);
  if (sdl == nullptr) throw std::invalid_argument("not the SDL backend");
  return *sdl;
}

}  // namespace

SdlStatistics sdl_statistics(Backend& backend) { return sdl_backend(backend).statistics(); }

std::uint32_t sdl_window_id(Backend& backend) { return sdl_backend(backend).window_id(); }

WindowPicture presented_window(Backend& backend) { return sdl_backend(backend).presented_window(); }

}  // namespace vortan::sdl

namespace vortan {

std::unique_ptr<Backend> make_sdl_backend(const WindowSettings& settings) {
  return std::make_unique<sdl::SdlBackend>(settings);
}

}  // namespace vortan
