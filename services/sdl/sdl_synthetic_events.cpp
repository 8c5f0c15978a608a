// Synthetic input for the window backend, queued exactly as the window
// system's own events are.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "sdl/sdl_backend.hpp"

namespace vortan::sdl {
namespace {

void push(SDL_Event& event) {
  if (SDL_PushEvent(&event) < 0) throw std::runtime_error(std::string("cannot queue an event: ") + SDL_GetError());
}

void push_window_event(Backend& backend, SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = sdl_window_id(backend);
  event.window.event = what;
  push(event);
}

}  // namespace

void push_key_event(Backend& backend, std::string_view scancode_name, bool down, bool repeat, unsigned modifiers) {
  const SDL_Scancode scancode = SDL_GetScancodeFromName(std::string(scancode_name).c_str());
  if (scancode == SDL_SCANCODE_UNKNOWN) throw std::invalid_argument("no key named " + std::string(scancode_name));
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = sdl_window_id(backend);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  Uint16 mod = KMOD_NONE;
  if ((modifiers & MOD_SHIFT) != 0) mod |= KMOD_LSHIFT;
  if ((modifiers & MOD_CTRL) != 0) mod |= KMOD_LCTRL;
  if ((modifiers & MOD_ALT) != 0) mod |= KMOD_LALT;
  if ((modifiers & MOD_NUM_LOCK) != 0) mod |= KMOD_NUM;
  event.key.keysym.mod = mod;
  push(event);
}

void push_text_event(Backend& backend, std::string_view utf8_text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = sdl_window_id(backend);
  const std::size_t length = std::min(utf8_text.size(), sizeof event.text.text - 1);
  std::memcpy(event.text.text, utf8_text.data(), length);
  push(event);
}

void push_focus_event(Backend& backend, bool gained) {
  push_window_event(backend, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void push_close_event(Backend& backend) { push_window_event(backend, SDL_WINDOWEVENT_CLOSE); }

}  // namespace vortan::sdl
