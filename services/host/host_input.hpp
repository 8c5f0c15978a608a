// What the window and the page both make of the player's keyboard and of
// their focus, whatever form their events come in: each backend turns its
// key events into PC keys and hands them here.
//
// - Only the key pressed last repeats while held, as the PC keyboard's
//   typematic repeat does: a repeat sends the make code and the text again.
// - F12 (a screenshot) and Alt+Enter (the whole screen) belong to the host,
//   not to the program; the Enter of Alt+Enter stays the host's until it comes
//   up, even when Alt is let go first.
// - Losing the focus lets every key the program saw go down come up (it
//   would never see its key-up otherwise), stops any repeat, and pauses or
//   mutes the program as the settings ask; regaining it ends both.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "vortan/backend.hpp"
#include "vortan/pc_keys.hpp"

namespace vortan {
struct Machine;
}

namespace vortan::host {

// A key going down or up, at its place on the PC keyboard.
struct HostKey {
  const keys::PcKey* key = nullptr;  // nullptr: a key the PC keyboard does not have
  bool down = false;
  bool repeat = false;  // the host's own repeat of a held key
  bool alt = false;     // an Alt key is held
};

// What a key asks of the host itself.
enum class HostCommand { NONE, SCREENSHOT, TOGGLE_WHOLE_SCREEN };

struct KeyOutcome {
  bool taken = false;    // the key is the program's or the host's: nothing else is to act on it
  bool reached = false;  // a key event reached the machine
  HostCommand command = HostCommand::NONE;
};

class HostInput {
 public:
  explicit HostInput(const WindowSettings& settings) : settings_(settings) {}

  // A key event. `text` says what the key going down puts into the typed-key
  // queue; it is asked only when the key reaches the program. Nothing
  // reaches a machine that is not there (`machine` nullptr).
  KeyOutcome key(Machine* machine, const HostKey& event, const std::function<std::string()>& text);

  // The host lost its focus: every held key comes up on `machine`. Returns
  // how many key events reached it.
  int focus_lost(Machine* machine);
  void focus_gained();

  // The program's time is to stand still (the focus is lost and the settings
  // ask for a pause), or its sound is to be silent.
  bool paused() const { return paused_; }
  bool muted() const { return muted_; }

 private:
  bool is_host_key(const keys::PcKey* key) const;

  WindowSettings settings_;
  std::vector<const keys::PcKey*> held_;       // keys down that the program saw go down
  std::vector<const keys::PcKey*> host_keys_;  // F12 and the Enter of Alt+Enter, until they come up
  const keys::PcKey* last_pressed_ = nullptr;  // the key pressed last, while it is down
  bool paused_ = false;
  bool muted_ = false;
};

// The name of a screenshot taken at `time` (local time):
// vortan-YYYYMMDD-HHMMSS.png, or vortan-YYYYMMDD-HHMMSS-2.png, -3 ... while
// `taken` says a name is in use already.
std::string screenshot_name(std::time_t time, const std::function<bool(const std::string&)>& taken);

}  // namespace vortan::host
