// SDL's physical key codes mapped onto the PC keyboard of vortan/pc_keys.hpp.
// SDL scancodes name key positions, as the PC's make codes do, so the mapping
// does not depend on the keyboard layout; the typed characters come from the
// layout separately (text input events).
#pragma once

#include <string>
#include <string_view>

#include "vortan/pc_keys.hpp"

namespace vortan::sdl {

// The PC key at SDL scancode `scancode` (an SDL_Scancode value), or nullptr
// for keys a PC keyboard does not have.
const keys::PcKey* pc_key_for_sdl_scancode(int scancode);
// The same by SDL's name of the scancode ("Left", "Keypad 8", "Return").
const keys::PcKey* pc_key_for_sdl_scancode_name(std::string_view name);

// What a key going down puts into the typed-key queue, as a PC's BIOS does:
// Enter, Esc, Backspace and Tab their control character, extended keys
// character 0 and the make code, Ctrl with a letter its control code (Ctrl+A
// is 1), the keypad's digits with Num Lock off the codes of the cursor keys
// they double as. Printable characters give "" here: they come from the
// keyboard layout as text input, so "+" and ":" arrive as the player typed.
std::string queue_text_of_key(const keys::PcKey& key, bool ctrl, bool num_lock);

}  // namespace vortan::sdl
