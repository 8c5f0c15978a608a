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

  // Reads the controllers' buttons and sticks (their events then wait in
  // SDL's queue) every few milliseconds while one is open, and looks for
  // controllers plugged in or pulled out a few times a second while none is:
  // a machine without one pays nothing for them at each event read.
  void update(double time);
  // When a wait for input is to look at the controllers next (infinity when
  // none is open: a new one is noticed at the wait's next look).
  double next_update() const;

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
  double next_update_ = 0;
  std::vector<SDL_GameController*> controllers_;
  std::vector<Held> held_;
  const keys::PcKey* repeating_ = nullptr;  // the held key that repeats
};

}  // namespace vortan::sdl
