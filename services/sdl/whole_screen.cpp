/*
 * Switches a window between its own place and the whole display. Each switch first looks for an
 * X11 window manager: SDL's desktop fullscreen is used unless the X screen has none, when the
 * window is moved and resized directly. Only that second way uses by_hand_on_ and windowed_.
 */
#include "sdl/whole_screen.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <string>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xlib.h>
#endif

namespace vortan::sdl {
namespace {

constexpr Uint32 SDL_WHOLE_SCREEN = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP;

}  // namespace

WholeScreen::WholeScreen(SDL_Window* window, bool fullscreen, int width, int height)
    : window_(window), windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height} {
  if (!fullscreen) return;
  if (by_hand()) {
    // Over the display by hand, coming back to the size the window was made for.
    by_hand_on_ = fill_display();
  } else {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_ShowWindow(window_);
}

bool WholeScreen::on() const { return by_hand_on_ || (SDL_GetWindowFlags(window_) & SDL_WHOLE_SCREEN) != 0; }

void WholeScreen::set(bool whole_screen) {
  // Asking twice for the whole screen must not overwrite windowed_ with the display's own bounds.
  if (whole_screen == on()) return;
  if (!by_hand()) {
    SDL_SetWindowFullscreen(window_, whole_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  if (whole_screen) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    by_hand_on_ = fill_display();
  } else {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    // After a fullscreen start the saved position is still SDL_WINDOWPOS_CENTERED, so the window
    // comes back centred.
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    by_hand_on_ = false;
  }
}

bool WholeScreen::fill_display() {
  SDL_Rect display{};
  // The display index is negative on failure; the first display is then used.
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return false;
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  SDL_RaiseWindow(window_);
  return true;
}

bool WholeScreen::by_hand() const {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  // SDL fills in the info only when told which version of the struct the caller was built with.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  // A window manager holds the WM_Sn selection of the screen it manages.
  Display* display = info.info.x11.display;
  // Screen 0 gives "WM_S0".
  const std::string name = "WM_S" + std::to_string(DefaultScreen(display));
  const Atom selection = XInternAtom(display, name.c_str(), False);
  return XGetSelectionOwner(display, selection) == None;
#else
  return false;
#endif
}

}  // namespace vortan::sdl
