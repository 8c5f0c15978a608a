// Synthetic input for the window backend, queued exactly as the window
// system's own events are, and a virtual gamepad that SDL itself reports.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "vortan/sdl_backend.hpp"

namespace vortan::sdl {
namespace {

// Input reaches SDL here by two routes. The push_* functions fill a zeroed SDL_Event, stamp it
// with the backend's window id and hand it to SDL's queue, so nothing acts on it until that queue
// is read. VirtualGamepad queues nothing itself: it sets the state of a joystick attached to SDL,
// and SDL makes the events when it next updates its joysticks. Names SDL does not know throw
// invalid_argument and SDL's own failures runtime_error, while an event dropped by an SDL event
// filter counts as no error.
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

// Queues the key alone: SDL derives no text from a pushed key, so a typed character needs
// push_text_event as well.
void push_key_event(Backend& backend, std::string_view scancode_name, bool down, bool repeat, unsigned modifiers) {
  const SDL_Scancode scancode = SDL_GetScancodeFromName(std::string(scancode_name).c_str());
  if (scancode == SDL_SCANCODE_UNKNOWN) throw std::invalid_argument("no key named " + std::string(scancode_name));
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = sdl_window_id(backend);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  // The keycode follows the current keyboard layout, while the scancode stays the same key
  // position.
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  // The modifiers travel in this event only and leave SDL_GetModState as it was. MOD_SHIFT with
  // MOD_CTRL becomes KMOD_LSHIFT | KMOD_LCTRL, 0x41.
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
  // One byte is kept for the terminator, which the zeroed event supplies: of 40 bytes, the 32-byte
  // field takes the first 31.
  const std::size_t length = std::min(utf8_text.size(), sizeof event.text.text - 1);
  std::memcpy(event.text.text, utf8_text.data(), length);
  push(event);
}

void push_focus_event(Backend& backend, bool gained) {
  push_window_event(backend, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

// Only the window event is queued; the SDL_QUIT that SDL adds when its last window is really
// closed does not follow.
void push_close_event(Backend& backend) { push_window_event(backend, SDL_WINDOWEVENT_CLOSE); }

void push_mouse_event(Backend& backend, MouseAction action, int x, int y, int button) {
  SDL_Event event{};
  if (action == MouseAction::MOVE) {
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = sdl_window_id(backend);
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.type = action == MouseAction::DOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = sdl_window_id(backend);
    event.button.button = static_cast<Uint8>(button);
    event.button.state = action == MouseAction::DOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
  }
  push(event);
}

namespace {

SDL_Joystick* as_joystick(void* joystick) { return static_cast<SDL_Joystick*>(joystick); }

}  // namespace

VirtualGamepad::VirtualGamepad() {
  SDL_VirtualJoystickDesc description{};
  description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  description.naxes = SDL_CONTROLLER_AXIS_MAX;
  description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // With every bit set, SDL maps joystick button n to controller button n, which lets set_button
  // pass the enum value straight through; the axes work the same way.
  description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  description.name = "Vortan test gamepad";
  const int device = SDL_JoystickAttachVirtualEx(&description);
  if (device < 0) throw std::runtime_error(std::string("no virtual gamepad: ") + SDL_GetError());
  // Device indexes shift as joysticks come and go, so the lasting instance id is what the
  // destructor searches by.
  instance_id_ = SDL_JoystickGetDeviceInstanceID(device);
  joystick_ = SDL_JoystickOpen(device);
  if (joystick_ == nullptr) {
    // The message is copied first because detaching may overwrite it; detaching happens here since
    // a throwing constructor gets no destructor call.
    const std::string error = SDL_GetError();
    SDL_JoystickDetachVirtual(device);
    throw std::runtime_error("cannot open the virtual gamepad: " + error);
  }
}

VirtualGamepad::~VirtualGamepad() {
  SDL_JoystickClose(as_joystick(joystick_));
  for (int device = 0; device < SDL_NumJoysticks(); ++device) {
    if (SDL_JoystickGetDeviceInstanceID(device) == instance_id_) {
      SDL_JoystickDetachVirtual(device);
      break;
    }
  }
}

void VirtualGamepad::set_button(std::string_view name, bool down) {
  const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
  if (button == SDL_CONTROLLER_BUTTON_INVALID) throw std::invalid_argument("no button named " + std::string(name));
  // Only the latest state is kept, so a press and release between two SDL updates yields no event.
  if (SDL_JoystickSetVirtualButton(as_joystick(joystick_), button, down ? SDL_PRESSED : SDL_RELEASED) != 0) {
    throw std::runtime_error(std::string("cannot press the button: ") + SDL_GetError());
  }
}

void VirtualGamepad::set_axis(std::string_view name, int value) {
  const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(std::string(name).c_str());
  if (axis == SDL_CONTROLLER_AXIS_INVALID) throw std::invalid_argument("no axis named " + std::string(name));
  // Clamping precedes the narrowing: 40000 becomes 32767, where a bare cast would wrap to -25536.
  const auto position = static_cast<Sint16>(std::clamp(value, -32768, 32767));
  if (SDL_JoystickSetVirtualAxis(as_joystick(joystick_), axis, position) != 0) {
    throw std::runtime_error(std::string("cannot move the stick: ") + SDL_GetError());
  }
}

}  // namespace vortan::sdl
