/*
 * Splits key events between the host and the machine: F12 and Alt+Enter become host commands,
 * other keys go on as key-downs and key-ups. The keys sent down are remembered in held_, so that
 * losing the focus can release them, and the presses the host took in host_keys_. Screenshot names
 * come from the local time.
 */
#include "host/host_input.hpp"

#include <algorithm>

#include "vortan/machine.hpp"

namespace vortan::host {
namespace {

bool is_enter(const keys::PcKey* key) {
  return key == keys::key_by_name("ENTER") || key == keys::key_by_name("KPENTER");
}

}  // namespace

bool HostInput::is_host_key(const keys::PcKey* key) const {
  return std::find(host_keys_.begin(), host_keys_.end(), key) != host_keys_.end();
}

KeyOutcome HostInput::key(Machine* machine, const HostKey& event, const std::function<std::string()>& text) {
  KeyOutcome outcome;
  if (machine == nullptr || event.key == nullptr) return outcome;
  outcome.taken = true;
  const bool f12 = event.key == keys::key_by_name("F12");
  // An Enter taken with Alt stays the host's until it comes up: after Alt down, Enter down, Alt
  // up, the Enter up still lands here, and the machine gets no stray key-up.
  if (f12 || (is_enter(event.key) && (event.alt || is_host_key(event.key)))) {
    if (event.down && !event.repeat) {
      outcome.command = f12 ? HostCommand::SCREENSHOT : HostCommand::TOGGLE_WHOLE_SCREEN;
    }
    if (event.down && !is_host_key(event.key)) host_keys_.push_back(event.key);
    if (!event.down) std::erase(host_keys_, event.key);
    return outcome;
  }
  if (event.down) {
    if (!event.repeat) last_pressed_ = event.key;
    // Only the newest press may repeat; after a focus loss there is none, so a key still held
    // stays silent until pressed afresh.
    if (event.repeat && event.key != last_pressed_) return outcome;
    machine->key_down(event.key->make_code, text());
    if (std::find(held_.begin(), held_.end(), event.key) == held_.end()) held_.push_back(event.key);
  } else {
    machine->key_up(event.key->make_code);
    std::erase(held_, event.key);
    if (event.key == last_pressed_) last_pressed_ = nullptr;
  }
  outcome.reached = true;
  return outcome;
}

int HostInput::focus_lost(Machine* machine) {
  int events = 0;
  if (machine != nullptr) {
    for (const keys::PcKey* key : held_) {
      machine->key_up(key->make_code);
      ++events;
    }
  }
  held_.clear();
  host_keys_.clear();
  // Nor does a key repeat any more when the focus comes back.
  last_pressed_ = nullptr;
  if (settings_.pause_on_focus_loss) paused_ = true;
  if (settings_.mute_on_focus_loss) muted_ = true;
  return events;
}

void HostInput::focus_gained() {
  paused_ = false;
  muted_ = false;
}

std::string screenshot_name(std::time_t time, const std::function<bool(const std::string&)>& taken) {
  std::tm local{};
  localtime_r(&time, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "vortan-%Y%m%d-%H%M%S", &local);
  std::string name = std::string(stamp) + ".png";
  // If the plain name is taken, -2.png is tried, then -3.png, until one is free.
  for (int n = 2; taken(name); ++n) name = std::string(stamp) + "-" + std::to_string(n) + ".png";
  return name;
}

}  // namespace vortan::host
