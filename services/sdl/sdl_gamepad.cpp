#include "sdl/sdl_gamepad.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "vortan/headless_timing.hpp"
#include "vortan/machine.hpp"

namespace vortan::sdl {
namespace {

// The PC keyboard's typematic repeat, which a held arrow key has too.
constexpr double REPEAT_DELAY_SECONDS = static_cast<double>(headless::REPEAT_DELAY) * 1e-9;
constexpr double REPEAT_INTERVAL_SECONDS = static_cast<double>(headless::REPEAT_INTERVAL) * 1e-9;
constexpr double NEVER = std::numeric_limits<double>::infinity();

// The controllers are read at most this often while one is open (SDL would
// read them at every look at the window system's events, and in a wait for
// input every millisecond), and looked for this often while none is.
constexpr double READ_INTERVAL = 0.004;
constexpr double LOOK_FOR_NEW_INTERVAL = 0.25;

// The stick walks once pushed past half way and stops when let back to
// under three eighths, so that a stick held near the edge does not chatter.
constexpr int STICK_PRESS = 16384;
constexpr int STICK_RELEASE = 12288;

struct ButtonKey {
  SDL_GameControllerButton button;
  std::string_view key_name;  // as in the PC key table
};

constexpr std::array<ButtonKey, 10> BUTTON_KEYS{{
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "UP"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "DOWN"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "LEFT"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "RIGHT"},
    {SDL_CONTROLLER_BUTTON_A, "ENTER"},
    {SDL_CONTROLLER_BUTTON_B, "ESC"},
    {SDL_CONTROLLER_BUTTON_START, "F2"},
    {SDL_CONTROLLER_BUTTON_BACK, "Q"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ","},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "."},
}};

// The stick's four directions, as sources after the buttons.
constexpr int STICK_BASE = SDL_CONTROLLER_BUTTON_MAX;
enum StickDirection { STICK_LEFT, STICK_RIGHT, STICK_UP, STICK_DOWN };
constexpr std::array<std::string_view, 4> STICK_KEYS{{"LEFT", "RIGHT", "UP", "DOWN"}};

const keys::PcKey* key_of_button(int button) {
  for (const ButtonKey& entry : BUTTON_KEYS) {
    if (entry.button == button) return keys::key_by_name(entry.key_name);
  }
  return nullptr;
}

// What a gamepad's key puts into the typed-key queue: its key's own text,
// but for B (Esc) the gamepad's own entry, which a prompt may take as the way
// out and every program otherwise reads as Esc.
std::string queue_text_of(const keys::PcKey& key) {
  if (&key == keys::key_by_name("ESC")) return std::string(GAMEPAD_BACK_ENTRY);
  return keys::key_text(key, false);
}

}  // namespace

SdlGamepads::SdlGamepads() {
  // The controllers are read here (update), not at each of SDL's event reads.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // Controllers present at the start arrive as "added" events like the ones
  // plugged in later.
  open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlGamepads::update(double time) {
  if (!open_ || time < next_update_) return;
  SDL_GameControllerUpdate();
  next_update_ = time + (controllers_.empty() ? LOOK_FOR_NEW_INTERVAL : READ_INTERVAL);
}

double SdlGamepads::next_update() const { return open_ && !controllers_.empty() ? next_update_ : NEVER; }

SdlGamepads::~SdlGamepads() {
  for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::handle(const SDL_Event& event, double time, std::vector<GamepadKey>& keys) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(event.cdevice.which);
      const bool known = std::any_of(controllers_.begin(), controllers_.end(), [&](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
      });
      if (!known) {
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
          controllers_.push_back(controller);
          next_update_ = 0;  // read from the next look on, not a quarter second later
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: controller_gone(event.cdevice.which, keys); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const keys::PcKey* key = key_of_button(event.cbutton.button);
      if (key == nullptr) return true;
      const Source source{event.cbutton.which, event.cbutton.button};
      if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        source_down(source, key, time, keys);
      } else {
        source_up(source, keys);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      axis_moved(event.caxis.which, event.caxis.axis, event.caxis.value, time, keys);
      return true;
    default: return false;
  }
}

void SdlGamepads::axis_moved(SDL_JoystickID controller, int axis, int value, double time,
                             std::vector<GamepadKey>& keys) {
  int negative = 0, positive = 0;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    negative = STICK_LEFT;
    positive = STICK_RIGHT;
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {  // SDL's y grows downwards
    negative = STICK_UP;
    positive = STICK_DOWN;
  } else {
    return;
  }
  const Source toward_negative{controller, STICK_BASE + negative};
  const Source toward_positive{controller, STICK_BASE + positive};
  // A stick flipped from one side to the other passes the middle: the way
  // it left comes up before the way it went goes down.
  if (value > -STICK_RELEASE) source_up(toward_negative, keys);
  if (value < STICK_RELEASE) source_up(toward_positive, keys);
  if (value <= -STICK_PRESS) source_down(toward_negative, keys::key_by_name(STICK_KEYS[negative]), time, keys);
  if (value >= STICK_PRESS) source_down(toward_positive, keys::key_by_name(STICK_KEYS[positive]), time, keys);
}

void SdlGamepads::source_down(Source source, const keys::PcKey* key, double time, std::vector<GamepadKey>& keys) {
  auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == key; });
  if (held == held_.end()) {
    held_.push_back({key, {source}, time + REPEAT_DELAY_SECONDS});
    keys.push_back({key, true, queue_text_of(*key)});
    repeating_ = key;  // as on the PC, only the key pressed last repeats
    return;
  }
  // Held already (the d-pad and the stick together, or the stick still
  // past the mark): it stays down and goes on repeating.
  if (std::find(held->sources.begin(), held->sources.end(), source) == held->sources.end()) {
    held->sources.push_back(source);
  }
}

void SdlGamepads::source_up(Source source, std::vector<GamepadKey>& keys) {
  for (auto held = held_.begin(); held != held_.end(); ++held) {
    if (std::erase(held->sources, source) == 0) continue;
    if (held->sources.empty()) key_up(held, keys);
    return;
  }
}

void SdlGamepads::controller_gone(SDL_JoystickID controller, std::vector<GamepadKey>& keys) {
  for (auto held = held_.begin(); held != held_.end();) {
    std::erase_if(held->sources, [&](const Source& s) { return s.controller == controller; });
    if (held->sources.empty()) {
      held = key_up(held, keys);
    } else {
      ++held;
    }
  }
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == controller) {
      SDL_GameControllerClose(*it);
      controllers_.erase(it);
      break;
    }
  }
}

std::vector<SdlGamepads::Held>::iterator SdlGamepads::key_up(std::vector<Held>::iterator held,
                                                             std::vector<GamepadKey>& keys) {
  keys.push_back({held->key, false, {}});
  if (held->key == repeating_) repeating_ = nullptr;
  return held_.erase(held);
}

SdlGamepads::Held* SdlGamepads::repeating() {
  auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.key == repeating_; });
  return held == held_.end() ? nullptr : &*held;
}

void SdlGamepads::repeat(double time, std::vector<GamepadKey>& keys) {
  Held* held = repeating();
  if (held == nullptr || held->next_repeat > time) return;
  keys.push_back({held->key, true, queue_text_of(*held->key)});
  // After a stall the repeats go on from now rather than in a burst.
  held->next_repeat = std::max(held->next_repeat + REPEAT_INTERVAL_SECONDS, time);
}

double SdlGamepads::next_repeat() {
  const Held* held = repeating();
  return held == nullptr ? NEVER : held->next_repeat;
}

void SdlGamepads::release_all(std::vector<GamepadKey>& keys) {
  for (const Held& held : held_) keys.push_back({held.key, false, {}});
  held_.clear();
  repeating_ = nullptr;
}

}  // namespace vortan::sdl
