// The browser's key positions (KeyboardEvent.code: "KeyA", "ArrowLeft",
// "Numpad8") mapped onto the PC keyboard of the key table. Codes name key
// positions, as the PC's make codes do, so the mapping does not depend on the
// keyboard layout; the typed characters come from the layout (the event's
// key text).
#pragma once

#include <string>
#include <string_view>

#include "vortan/pc_keys.hpp"

namespace vortan::web {

// The PC key at the browser's key code, or nullptr for keys a PC keyboard
// does not have.
const keys::PcKey* pc_key_for_code(std::string_view code);

// What a key going down puts into the typed-key queue, as a PC's BIOS does:
// Enter, Esc, Backspace and Tab their control character, extended keys
// character 0 and the make code, Ctrl with a letter its control code, the
// keypad's digits the digit when the layout typed one (Num Lock on) and the
// codes of the cursor keys they double as otherwise. Other printable keys give
// the character the layout typed (`typed`, the event's key text) when it is
// one printable ASCII character, else nothing.
std::string queue_text(const keys::PcKey& key, std::string_view typed, bool ctrl);

}  // namespace vortan::web
