// The browser's backend: the page's canvas, the keyboard, the PC speaker
// through Web Audio, and real time. The programs' waits yield to the browser
// (a sleep under Asyncify), so key events, the page's drawing and the sound
// run while a program waits, as they do in the window. The picture is handed
// to the canvas at the browser's display frames (requestAnimationFrame),
// asked for only when the screen has changed, so at most once a frame; a
// wait for a key sleeps without a timer until a key event wakes it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/host_input.hpp"
#include "host/real_time_waits.hpp"
#include "vortan/backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/pc_keys.hpp"
#include "vortan/services.hpp"
#include "web/web_audio.hpp"
#include "web/web_keys.hpp"
#include "web/web_picture.hpp"

// The page's side (web_library.js).
extern "C" {
// `regions` holds x, y, width and height of each of `count` changed rectangles.
void vortan_web_present(const void* rgba, int width, int height, const int* regions, int count);
void vortan_web_set_title(const char* title);
void vortan_web_set_shape(double aspect, int integer_scaling, int fullscreen);
void vortan_web_toggle_fullscreen();
void vortan_web_download_screen(const char* name);
void vortan_web_waited(double deadline, double returned);
// Sleeps the program `ms` milliseconds (none: below 0) or, when `wakeable`,
// until vortan_web_wake.
void vortan_web_sleep(double ms, int wakeable);
void vortan_web_wake();
// vortan_web_frame(backend) at the browser's next display frame; after
// vortan_web_forget_frames, none (the backend is gone).
void vortan_web_request_frame(void* backend);
void vortan_web_forget_frames();
// The page hands the pointer's events on the picture to `backend`
// (vortan_web_pointer), or to none when it is null.
void vortan_web_listen_pointer(void* backend);
// The file at `path` offered to the player as a download.
void vortan_web_share_file(const char* path);
// What the program has cost the page so far: how often it woke from a sleep,
// the milliseconds it ran between sleeps, and of those the milliseconds of
// its presents.
void vortan_web_cost(double wakes, double run_ms, double present_ms);
// The program waits for a typed line (1) or no longer (0).
void vortan_web_text_wanted(int wanted);
}

namespace vortan::web {
namespace {

// Polls are throttled as in the window (host/real_time_waits.hpp); in a page
// this is also what lets the browser run at all while a program only polls.
using host::local_time_of_day;
using host::POLL_THROTTLE_SECONDS;
using host::poll_throttled;
constexpr double NEVER = std::numeric_limits<double>::infinity();
constexpr bool WAKEABLE = true;
// The picture's shape on the page for each aspect setting: 4:3 as a monitor
// of its time showed it, square pixels, or 5 by 6 pixels a pixel.
constexpr double FOUR_BY_THREE = 4.0 / 3.0;
constexpr double SQUARE_PIXELS = 320.0 / 200.0;

double aspect_of(WindowSettings::Aspect aspect) {
  return aspect == WindowSettings::Aspect::SQUARE_PIXELS ? SQUARE_PIXELS : FOUR_BY_THREE;
}

class WebBackend final : public Backend {
 public:
  explicit WebBackend(const WindowSettings& settings)
      : start_(emscripten_get_now()), start_time_of_day_(local_time_of_day()), input_(settings) {
    vortan_web_set_title(settings.title.c_str());
    vortan_web_set_shape(aspect_of(settings.aspect),
                         settings.integer_scaling || settings.aspect == WindowSettings::Aspect::INTEGER_5X6,
                         settings.fullscreen);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &WebBackend::on_key);
    // The page's own focus, not its elements': a listener of the capture
    // phase would also hear a button of the page losing focus.
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebBackend::on_focus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &WebBackend::on_focus);
    if (settings.sound) {
      audio_ = std::make_unique<WebAudio>([this] { return now(); }, settings.volume_percent);
    } else {
      WebAudio::none();
    }
    vortan_web_listen_pointer(this);
    if (const char* path = std::getenv("VORTAN_TONE_LOG"); path != nullptr && *path != '\0') {
      tone_log_ = std::fopen(path, "w");
    }
    if (const char* path = std::getenv("VORTAN_PRINT_LOG"); path != nullptr && *path != '\0') {
      print_log_ = std::fopen(path, "w");
    }
  }

  ~WebBackend() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
    vortan_web_listen_pointer(nullptr);
    if (tone_log_ != nullptr) std::fclose(tone_log_);
    if (print_log_ != nullptr) std::fclose(print_log_);
    vortan_web_forget_frames();
  }

  void attach(Machine& machine) override {
    machine_ = &machine;
    // A new program starts on the picture the last one left.
    redraw_ = true;
  }

  void detach() override {
    machine_ = nullptr;
    tell_text_wanted();
  }

  double now() override { return real_time() - paused_seconds_; }
  double start_time_of_day() override { return start_time_of_day_; }

  void wait_until(double deadline) override {
    tell_text_wanted();
    while (true) {
      stay_paused();
      if (machine().quit_requested) break;
      const double remaining = deadline - now();
      ask_for_frame();
      if (remaining <= 0) break;
      sleep(remaining);
    }
    last_wait_end_ = real_time();
    vortan_web_waited(deadline, now());
    vortan_web_cost(static_cast<double>(wakes_), run_ms_, present_ms_);
  }

  void wait_for_input() override {
    tell_text_wanted();
    const std::uint64_t events_before = key_events_;
    while (key_events_ == events_before && !machine().quit_requested) {
      ask_for_frame();
      sleep(NEVER, WAKEABLE);
      stay_paused();
    }
    last_wait_end_ = real_time();
  }

  void poll() override {
    tell_text_wanted();
    if (poll_throttled(real_time(), last_wait_end_)) sleep(POLL_THROTTLE_SECONDS);
    stay_paused();
    ask_for_frame();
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

  // With VORTAN_TONE_LOG set (the page's test hooks), the tones in the
  // headless backend's form: start, frequency and duration in ticks.
  void log_tone(double start, double frequency, double ticks) override {
    if (tone_log_ != nullptr) std::fprintf(tone_log_, "%.6f %.10g %.10g\n", start, frequency, ticks);
    if (tone_log_ != nullptr) std::fflush(tone_log_);
  }
  void log_beep(double time) override {
    if (tone_log_ != nullptr) std::fprintf(tone_log_, "%.6f beep\n", time);
    if (tone_log_ != nullptr) std::fflush(tone_log_);
  }
  // With VORTAN_PRINT_LOG set, the texts the programs print, as the headless
  // backend logs them: time, screen, row, column, colour and the text.
  void log_print(char screen, int row, int column, int colour, std::string_view text) override {
    if (print_log_ == nullptr) return;
    std::fprintf(print_log_, "%.6f %c %d %d %d %.*s\n", now(), screen, row, column, colour,
                 static_cast<int>(text.size()), text.data());
    std::fflush(print_log_);
  }

  // The page can be closed or reloaded at any moment, with no word to the
  // program.
  bool ends_without_notice() override { return true; }

  // An exported file leaves the page among the browser's downloads.
  void share_file(const std::string& path) override { vortan_web_share_file(path.c_str()); }

  // ---- The pointer --------------------------------------------------------
  // A mouse, a pen or a finger on the picture, `x` and `y` CSS pixels from
  // its top-left corner as the page shows it, `width` x `height` CSS pixels
  // (scaled, in full screen or on a phone alike): a point of the 320x200
  // screen. Only a program that asked for the pointer takes it, and only
  // then does a wait for input end; true when it was taken.
  bool pointer(PointerEvent::Kind kind, double x, double y, double width, double height, PointerButton button) {
    if (machine_ == nullptr || !machine_->pointer_wanted) return false;
    if (!std::isfinite(x) || !std::isfinite(y) || !(width > 0) || !(height > 0)) return false;
    const auto on_screen = [](double offset, double size, int pixels) {
      return static_cast<int>(std::clamp(std::floor(offset * pixels / size), -1.0, static_cast<double>(pixels)));
    };
    if (!machine_->pointer_event(kind, on_screen(x, width, SCREEN_WIDTH), on_screen(y, height, SCREEN_HEIGHT),
                                 button)) {
      return false;
    }
    ++key_events_;
    vortan_web_wake();
    return true;
  }

 private:
  Machine& machine() {
    if (machine_ == nullptr) throw ServiceError("Illegal function call", "web backend used before attach");
    return *machine_;
  }

  double real_time() const { return (emscripten_get_now() - start_) / 1000.0; }

  // Sleeps, letting the browser run: key events, drawing and sound. A
  // `wakeable` sleep ends early at a key or a change of focus; one of NEVER
  // seconds sets no timer.
  void sleep(double seconds, bool wakeable = false) {
    const double slept = emscripten_get_now();
    run_ms_ += slept - woke_;
    vortan_web_sleep(seconds == NEVER ? -1.0 : std::max(0.0, seconds * 1000.0), wakeable ? 1 : 0);
    woke_ = emscripten_get_now();
    ++wakes_;
  }

  // The page offers its keyboard on a touch screen while the program waits
  // for a typed line; told at each change, seen at the program's next call.
  void tell_text_wanted() {
    const bool wanted = machine_ != nullptr && machine_->text_wanted;
    if (wanted == text_wanted_) return;
    text_wanted_ = wanted;
    vortan_web_text_wanted(wanted ? 1 : 0);
  }

  // ---- Presenting ---------------------------------------------------------

  bool screen_changed() const { return machine_ != nullptr && (redraw_ || !machine_->screen_changes.empty()); }

  // The changed screen is presented at the next display frame; a screen
  // that has not changed asks for none.
  void ask_for_frame() {
    if (frame_asked_ || !screen_changed()) return;
    frame_asked_ = true;
    vortan_web_request_frame(this);
  }

 public:
  // The display frame asked for: the program is asleep between two of its
  // steps, so the screen is whole.
  void frame() {
    frame_asked_ = false;
    if (screen_changed()) present();
  }

 private:
  void present() {
    if (machine_ == nullptr) return;
    const double began = emscripten_get_now();
    const std::vector<int>& regions = picture_.update(*machine_, redraw_);
    machine_->screen_changes.clear();
    redraw_ = false;
    if (!regions.empty()) {
      vortan_web_present(picture_.rgba(), picture_.width(), picture_.height(), regions.data(),
                         static_cast<int>(regions.size() / 4));
    }
    present_ms_ += emscripten_get_now() - began;
  }

  // ---- Events -------------------------------------------------------------
  // They arrive while the program sleeps in a wait, between its own steps.

  static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void* self) {
    return static_cast<WebBackend*>(self)->key(type == EMSCRIPTEN_EVENT_KEYDOWN, *event) ? EM_TRUE : EM_FALSE;
  }

  static EM_BOOL on_focus(int type, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebBackend*>(self)->focus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
  }

  // True when the key is the game's or the page's (the browser then does
  // nothing with it).
  bool key(bool down, const EmscriptenKeyboardEvent& event) {
    host::HostKey key;
    key.key = pc_key_for_code(event.code);
    key.down = down;
    key.repeat = event.repeat != 0;
    key.alt = event.altKey != 0;
    const host::KeyOutcome outcome =
        input_.key(machine_, key, [&] { return queue_text(*key.key, event.key, event.ctrlKey != 0); });
    if (outcome.reached) {
      ++key_events_;
      vortan_web_wake();
    }
    if (outcome.command == host::HostCommand::SCREENSHOT) screenshot();
    if (outcome.command == host::HostCommand::TOGGLE_WHOLE_SCREEN) {
      vortan_web_toggle_fullscreen();
      redraw_ = true;
    }
    return outcome.taken;
  }

  void focus(bool gained) {
    if (gained) {
      input_.focus_gained();
    } else {
      key_events_ += static_cast<std::uint64_t>(input_.focus_lost(machine_));
    }
    paused_ = input_.paused();
    if (audio_) audio_->set_muted(input_.muted());
    vortan_web_wake();
  }

  // The program's time stands still while the page is out of focus and the
  // settings ask for a pause.
  void stay_paused() {
    if (!paused_) return;
    const double began = real_time();
    if (audio_) audio_->set_paused(true);
    while (paused_ && !machine().quit_requested) {
      ask_for_frame();
      sleep(NEVER, WAKEABLE);
    }
    if (audio_) audio_->set_paused(false);
    paused_seconds_ += real_time() - began;
  }

  // F12: the picture among the browser's downloads (the browser keeps
  // names apart).
  void screenshot() {
    present();
    const std::string name = host::screenshot_name(std::time(nullptr), [](const std::string&) { return false; });
    vortan_web_download_screen(name.c_str());
  }

  double start_;  // milliseconds of the page's clock at timeline 0
  double start_time_of_day_;
  double paused_seconds_ = 0;
  Machine* machine_ = nullptr;
  std::unique_ptr<WebAudio> audio_;
  std::FILE* tone_log_ = nullptr;
  std::FILE* print_log_ = nullptr;

  host::HostInput input_;  // keys, repeats, F12 and Alt+Enter, focus
  std::uint64_t key_events_ = 0;
  bool paused_ = false;
  bool text_wanted_ = false;  // as the page was last told

  WebPicture picture_;
  bool redraw_ = true;
  bool frame_asked_ = false;
  double last_wait_end_ = 0;

  // What the program costs the page (vortan_web_cost).
  double woke_ = emscripten_get_now();
  std::uint64_t wakes_ = 0;
  double run_ms_ = 0;
  double present_ms_ = 0;
};

}  // namespace
}  // namespace vortan::web

extern "C" EMSCRIPTEN_KEEPALIVE void vortan_web_frame(void* backend) {
  static_cast<vortan::web::WebBackend*>(backend)->frame();
}

// `kind`: 0 a move, 1 a button down, 2 up; `button`: 0 the left, 1 the right.
extern "C" EMSCRIPTEN_KEEPALIVE int vortan_web_pointer(void* backend, int kind, double x, double y, double width,
                                                       double height, int button) {
  using vortan::PointerEvent;
  const PointerEvent::Kind kinds[] = {PointerEvent::Kind::MOVE, PointerEvent::Kind::DOWN, PointerEvent::Kind::UP};
  if (kind < 0 || kind > 2) return 0;
  const vortan::PointerButton pressed = button == 1 ? vortan::PointerButton::RIGHT : vortan::PointerButton::LEFT;
  return static_cast<vortan::web::WebBackend*>(backend)->pointer(kinds[kind], x, y, width, height, pressed) ? 1 : 0;
}

namespace vortan {

std::unique_ptr<Backend> make_web_backend(const WindowSettings& settings) {
  return std::make_unique<web::WebBackend>(settings);
}

}  // namespace vortan
