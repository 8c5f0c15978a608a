// The gamepad's tests on the window backend: SDL's dummy drivers (unless the
// environment names others), and a gamepad's events let through to a
// program without the keyboard focus, which the dummy driver's window never
// has (SDL holds them back otherwise). Call it before the window backend is
// made: `const bool DRIVERS = test_support::use_gamepad_drivers();`.
#pragma once

#include <cstdlib>

namespace vortan::test_support {

inline bool use_gamepad_drivers() {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  return true;
}

}  // namespace vortan::test_support
