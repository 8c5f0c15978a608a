// The whole screen and back (Alt+Enter, --fullscreen). Where a window manager
// runs, SDL asks it to make the window fill the screen. An X server without
// one leaves the window as it was while SDL takes it for the screen's size,
// so the picture would be scaled for the screen and cropped, and leaving the
// whole screen would not put it right: there the window itself is moved and
// sized over the display, and put back where it was, so that SDL's idea of
// its size, and with it the picture's place, follows the window's real size.
#pragma once

#include <SDL.h>

namespace vortan::sdl {

class WholeScreen {
 public:
  // `window` was made `width` x `height`, hidden when `fullscreen`: it is
  // made to fill the screen here before it is first shown, so that neither
  // way waits for a window manager that is not there (SDL waits a tenth of a
  // second for one each time it goes into or out of the whole screen).
  WholeScreen(SDL_Window* window, bool fullscreen, int width, int height);

  void set(bool whole_screen);
  bool on() const;

 private:
  // An X server without a window manager.
  bool by_hand() const;
  // Moves and sizes the window over its display; false when it cannot.
  bool fill_display();

  SDL_Window* window_;
  bool by_hand_on_ = false;
  SDL_Rect windowed_{};  // where the window was before it filled the screen by hand
};

}  // namespace vortan::sdl
