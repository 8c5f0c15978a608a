// The SDL backend seen from outside services/sdl (no SDL types): what it has
// done, for tests and benchmarks, and synthetic input queued exactly as the
// window system's events are, so its keyboard handling can be driven without
// a person at the keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/backend.hpp"

namespace vortan::sdl {

struct SdlStatistics {
  std::uint64_t presents = 0;       // pictures put on the screen
  double present_seconds = 0;       // time spent presenting them
  double refresh_rate = 0;          // Hz the presents are paced to
  bool sound_open = false;          // an audio device plays the tones
  float sound_peak = 0;             // the loudest sample played so far, 0..1
  double sound_rendered_until = 0;  // program time the sound stream has been worked out to
  // From a tone played to the device: the stream's delay behind the program
  // and the buffer being played; and, for the device closed in silence and
  // opened again by a tone, how often that happened and the longest the
  // device's first callback then came after the tone (on top of the delay).
  double sound_latency = 0;
  std::uint64_t sound_reopens = 0;
  double sound_longest_reopen = 0;
  std::string video_driver;  // SDL's video driver the window is on
  bool fullscreen = false;
  int window_width = 0;
  int window_height = 0;
  int screenshots = 0;  // F12 pictures written
  int gamepads = 0;     // game controllers plugged in and open
  // Times the window system was asked for new events (which also reads the
  // gamepads): a test can wait for the next one instead of for a while.
  std::uint64_t event_reads = 0;
  // For diagnostics: when the latest present finished (program timeline) and
  // the machine's screen_version it showed.
  double last_present_time = 0;
  std::uint64_t last_presented_version = 0;
};

// The window's pixels as last presented, 0xRRGGBB row by row, and whether
// they went through a renderer (else straight into the window surface).
struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  bool through_renderer = false;
};

// All three throw std::invalid_argument when `backend` is not the SDL backend.
SdlStatistics sdl_statistics(Backend& backend);
WindowPicture presented_window(Backend& backend);
// The window's SDL id, which events for it carry.
std::uint32_t sdl_window_id(Backend& backend);

// Modifier keys held with a synthetic key event.
enum Modifier : unsigned { MOD_NONE = 0, MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4, MOD_NUM_LOCK = 8 };

// Queue an event; it reaches the machine at the backend's next poll or wait.
// `scancode_name` is SDL's name of the key ("Left", "Return", "Keypad 8").
void push_key_event(Backend& backend, std::string_view scancode_name, bool down, bool repeat = false,
                    unsigned modifiers = MOD_NONE);
void push_text_event(Backend& backend, std::string_view utf8_text);
void push_focus_event(Backend& backend, bool gained);
// The mouse at (x, y) in the window's coordinates: a move, or button 1 (left)
// or 3 (right) going down or up there.
enum class MouseAction { MOVE, DOWN, UP };
void push_mouse_event(Backend& backend, MouseAction action, int x, int y, int button = 1);
void push_close_event(Backend& backend);

// A gamepad plugged in through SDL's virtual joystick driver, its buttons and
// left stick moved as a player's hands would; pulled out when destroyed.
// Make it after the SDL backend, which opens the game-controller interface.
class VirtualGamepad {
 public:
  // Throws std::runtime_error when SDL cannot make one.
  VirtualGamepad();
  ~VirtualGamepad();
  VirtualGamepad(const VirtualGamepad&) = delete;
  VirtualGamepad& operator=(const VirtualGamepad&) = delete;

  // SDL's names of the buttons: "a", "b", "back", "start", "dpup",
  // "dpdown", "dpleft", "dpright", "leftshoulder", "rightshoulder", ...
  void set_button(std::string_view name, bool down);
  // "leftx" or "lefty" (down is positive), -32768 to 32767.
  void set_axis(std::string_view name, int value);

 private:
  std::int32_t instance_id_ = -1;
  void* joystick_ = nullptr;  // SDL's joystick, opened to move its controls
};

}  // namespace vortan::sdl
