// Gamepads through SDL's game-controller interface, as the PC keys a player
// would press: the d-pad and the left stick are the arrow keys (repeating
// while held, as a held key does: only the one pressed last), A is Enter, B Esc, Start F2, Back Q, and
// the shoulder buttons "," and ".". Letters still come from the keyboard.
// Controllers may come and go while the program runs.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "vortan/pc_keys.hpp"

namespace vortan::sdl {

// A PC key going down (again, for a repeat) or up because of a gamepad.
struct GamepadKey {
  const keys::PcKey* key;
  bool down;
  std::string text;  // the typed-key queue's entry when down
};

class SdlGamepads {
 public:
  // Opens the game-controller subsystem; without it there are no gamepads
  // and the keyboard still works.
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // A controller event: plugged in, pulled out, a button or an axis. Adds the
  // keys it moves to `keys`; false for events that are not a controller's.
  bool handle(const SDL_Event& event, double time, std::vector<GamepadKey>& keys);
  // The repeats of held keys due by `time`.
  void repeat(double time, std::vector<GamepadKey>& keys);
  // When the next repeat is due (infinity when none is).
  double next_repeat();
  // Every held key comes up (the window lost the focus).
  void release_all(std::vector<GamepadKey>& keys);

  int open_count() const { return static_cast<int>(controllers_.size()); }

 private:
  // One thing that holds a key down: a button or a stick direction of one
  // controller.
  struct Source {
    SDL_JoystickID controller;
    int input;  // a button, or STICK_BASE + a direction
    friend bool operator==(const Source&, const Source&) = default;
  };
  struct Held {
    const keys::PcKey* key;
    std::vector<Source> sources;
    double next_repeat;
  };

  void source_down(Source source, const keys::PcKey* key, double time, std::vector<GamepadKey>& keys);
  void source_up(Source source, std::vector<GamepadKey>& keys);
  void axis_moved(SDL_JoystickID controller, int axis, int value, double time, std::vector<GamepadKey>& keys);
  void controller_gone(SDL_JoystickID controller, std::vector<GamepadKey>& keys);
  std::vector<Held>::iterator key_up(std::vector<Held>::iterator held, std::vector<GamepadKey>& keys);
  Held* repeating();

  bool open_ = false;
  std::vector<SDL_GameController*> controllers_;
  std::vector<Held> held_;
  const keys::PcKey* repeating_ = nullptr;  // the held key that repeats
};

}  // namespace vortan::sdl
