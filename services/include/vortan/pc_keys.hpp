// The keys of a standard PC keyboard with their set-1 make codes and the text
// the BIOS puts into the typed-key queue for them. The headless script names
// keys by this table and the SDL backend maps its key events onto it, so both
// backends send the programs the same codes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vortan::keys {

// A key's break code is its make code + BREAK_OFFSET.
inline constexpr int BREAK_OFFSET = 0x80;

enum class KeyText {
  PRINTABLE,  // a character, shifted by Shift (letters, digits, punctuation)
  FIXED,      // always the same control character (Enter, Esc, Backspace, Tab)
  EXTENDED,   // character 0 followed by the make code (arrows, F-keys, Home...)
  NONE,       // no text of its own (Shift, Ctrl, Alt, the locks)
};

struct PcKey {
  std::string_view name;  // as an input script spells it: "A", "ENTER", "F2", ","
  int make_code;          // set-1 make code, the last byte the controller sends
  KeyText kind;
  char plain;    // PRINTABLE: unshifted character; FIXED: the character
  char shifted;  // PRINTABLE: character with Shift held
};

// Every key of the table, main block first, then the keypad.
std::span<const PcKey> all_keys();

// The key of a script name (letters in any case), or nullptr.
const PcKey* key_by_name(std::string_view name);
// The key and Shift state that type the character `c` (e.g. '+' is Shift and
// "="), or nullptr when no key types it.
struct TypedCharacter {
  const PcKey* key;
  bool shift;
};
std::optional<TypedCharacter> key_for_character(char c);

// The typed-key queue entry of a key pressed with or without Shift: "" for
// keys without text, "\0" + make code for extended keys.
std::string key_text(const PcKey& key, bool shift);
std::string extended_text(int make_code);

// The queue text of a key that does not hang on the keyboard layout: a fixed
// character, an extended key, nothing for a key without text, and with Ctrl
// a letter's control character. No value for a printable key without Ctrl,
// whose text the layout gives.
std::optional<std::string> layout_free_text(const PcKey& key, bool ctrl);
// A keypad digit or point: without Num Lock it enters the extended key
// beneath it.
bool is_keypad_number(const PcKey& key);

}  // namespace vortan::keys
