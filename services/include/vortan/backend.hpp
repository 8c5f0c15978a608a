// What the services need from the host. `sdl/` is the player's backend (a
// window, the keyboard, an audio stream, real time); `web/` is the same in a
// browser's page; `headless/` runs an input script on a virtual clock for
// tests, benchmarks and level proofs.
//
// Times are seconds on the program's own timeline, which starts at 0 when the
// backend is made and only moves forward.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vortan {

struct Machine;

class Backend {
 public:
  virtual ~Backend() = default;

  // Called by the services before anything else. A backend serves one
  // machine at a time; the launcher attaches each program's in turn.
  virtual void attach(Machine& machine) = 0;
  // Called by the services as they end: the machine is about to go, and the
  // backend must not reach it again (until the next attach).
  virtual void detach() = 0;

  // The current time on the program's timeline.
  virtual double now() = 0;
  // Seconds since midnight at timeline 0 (the clock service adds now()).
  virtual double start_time_of_day() = 0;

  // Sleeps until timeline time `deadline` (returns at once when it has
  // passed), keeping the window alive: events that arrive meanwhile reach the
  // machine and the screen is presented when it changed, at most once per
  // display refresh.
  virtual void wait_until(double deadline) = 0;
  // Sleeps until some key event or a quit reaches the machine (or a pointer
  // event, when the program asked for the pointer).
  virtual void wait_for_input() = 0;
  // Delivers the events that are waiting, without sleeping. Called at every
  // read of the keyboard. A program that only polls (no waits) is throttled
  // here so that it does not use a whole core.
  virtual void poll() = 0;

  // Sound on the program's timeline: a square wave of `frequency` Hz from
  // `start` for `seconds` (frequency 0 is silence).
  virtual void start_tone(double start, double frequency, double seconds) = 0;
  // Stops any sound at `time`.
  virtual void stop_tone(double time) = 0;
  // The console bell at `time`.
  virtual void beep(double time) = 0;

  // True when the host can end the program with no word to it (a browser's
  // tab closed or reloaded), so that what a program keeps at its end it
  // must keep as it changes too. A window's close reaches the program first.
  virtual bool ends_without_notice() { return false; }

  // A file the player asked for, to keep or to share (an exported level
  // pack): the page offers it among the browser's downloads; elsewhere it
  // stays where the program wrote it, which the program tells the player.
  virtual void share_file(const std::string& /*path*/) {}

  // Diagnostics of the headless backend; the SDL backend ignores them.
  // A play_tone call: when it starts sounding, frequency and duration in ticks.
  virtual void log_tone(double /*start*/, double /*frequency*/, double /*ticks*/) {}
  virtual void log_beep(double /*time*/) {}
  // A print_text or print_number: screen 'G' or 'T', where, colour, text.
  virtual void log_print(char /*screen*/, int /*row*/, int /*column*/, int /*colour*/, std::string_view /*text*/) {}
};

// Settings of the window backend that the launcher and options can change.
struct WindowSettings {
  std::string title = "Vortan";
  int scale = 0;  // window scale; 0 picks the largest that fits
  bool fullscreen = false;
  enum class Aspect { FOUR_BY_THREE, SQUARE_PIXELS, INTEGER_5X6 } aspect = Aspect::FOUR_BY_THREE;
  bool integer_scaling = false;
  bool sound = true;
  int volume_percent = 40;
  bool pause_on_focus_loss = false;
  bool mute_on_focus_loss = false;  // the game goes on, silent
};

// The backend a program runs on. On the desktop: headless when VORTAN_HEADLESS
// names an input script, else the SDL window; throws ServiceError when the
// script is malformed or no window can be opened. Built for the browser: the
// page (the build links one choice or the other).
std::unique_ptr<Backend> make_backend(const WindowSettings& settings);

std::unique_ptr<Backend> make_sdl_backend(const WindowSettings& settings);
// The page's canvas, keyboard and Web Audio (only in the build for the browser).
std::unique_ptr<Backend> make_web_backend(const WindowSettings& settings);
// Runs `script_path`; VORTAN_CLOCK, VORTAN_TONE_LOG and VORTAN_PRINT_LOG are
// read from the environment.
std::unique_ptr<Backend> make_headless_backend(const std::string& script_path);

}  // namespace vortan
