/*
 * Turns a browser key code into a key of the PC key table, and a key going down into the text it
 * queues. The lookup rewrites the code into a table name, by cutting off a prefix or through a
 * list of pairs, and leaves the search to key_by_name. Neither function keeps state between calls.
 */
#include "web/web_keys.hpp"

#include <array>

namespace vortan::web {
namespace {

struct CodeName {
  std::string_view code;      // KeyboardEvent.code
  std::string_view key_name;  // as in the PC key table
};

// Letters, digits and function keys follow a pattern ("KeyA", "Digit1",
// "F1"); the rest are listed.
// clang-format off
constexpr std::array<CodeName, 56> NAMED_CODES{{
    {"Escape", "ESC"}, {"Minus", "-"}, {"Equal", "="}, {"Backspace", "BACKSPACE"}, {"Tab", "TAB"},
    {"BracketLeft", "["}, {"BracketRight", "]"}, {"Enter", "ENTER"}, {"ControlLeft", "LCTRL"},
    {"Semicolon", ";"}, {"Quote", "'"}, {"Backquote", "`"}, {"ShiftLeft", "LSHIFT"}, {"Backslash", "\\"},
    {"Comma", ","}, {"Period", "."}, {"Slash", "/"}, {"ShiftRight", "RSHIFT"}, {"AltLeft", "LALT"},
    {"Space", "SPACE"}, {"CapsLock", "CAPSLOCK"}, {"NumLock", "NUMLOCK"}, {"ScrollLock", "SCROLLLOCK"},
    {"IntlBackslash", "OEM102"}, {"Home", "HOME"}, {"ArrowUp", "UP"}, {"PageUp", "PGUP"},
    {"ArrowLeft", "LEFT"}, {"ArrowRight", "RIGHT"}, {"End", "END"}, {"ArrowDown", "DOWN"},
    {"PageDown", "PGDN"}, {"Insert", "INSERT"}, {"Delete", "DELETE"}, {"ControlRight", "RCTRL"},
    {"AltRight", "RALT"}, {"PrintScreen", "PRINTSCREEN"}, {"MetaLeft", "LWIN"}, {"MetaRight", "RWIN"},
    {"ContextMenu", "MENU"}, {"NumpadSubtract", "KP-"}, {"NumpadAdd", "KP+"}, {"NumpadDecimal", "KP."},
    {"NumpadMultiply", "KP*"}, {"NumpadDivide", "KP/"}, {"NumpadEnter", "KPENTER"},
    {"Numpad0", "KP0"}, {"Numpad1", "KP1"}, {"Numpad2", "KP2"}, {"Numpad3", "KP3"}, {"Numpad4", "KP4"},
    {"Numpad5", "KP5"}, {"Numpad6", "KP6"}, {"Numpad7", "KP7"}, {"Numpad8", "KP8"}, {"Numpad9", "KP9"},
}};
// clang-format on

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

const keys::PcKey* pc_key_for_code(std::string_view code) {
  // The exact length keeps longer codes with the same prefix out: "KeyA" has 4 characters and
  // leaves "A", "Digit1" has 6 and leaves "1".
  if (starts_with(code, "Key") && code.size() == 4) return keys::key_by_name(code.substr(3));
  if (starts_with(code, "Digit") && code.size() == 6) return keys::key_by_name(code.substr(5));
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') return keys::key_by_name(code);
  for (const CodeName& entry : NAMED_CODES) {
    if (entry.code == code) return keys::key_by_name(entry.key_name);
  }
  return nullptr;
}

std::string queue_text(const keys::PcKey& key, std::string_view typed, bool ctrl) {
  // This comes before the typed text because a browser still reports "c" for Ctrl+C, which would
  // otherwise be queued as a plain letter.
  if (auto text = keys::layout_free_text(key, ctrl)) return *text;
  // Key names such as "Shift" are longer than one byte, and so is a character outside ASCII in
  // UTF-8; the range then drops control characters and DEL (0x7F).
  const bool one_character = typed.size() == 1 && typed[0] >= 0x20 && typed[0] < 0x7F;
  if (keys::is_keypad_number(key) && !one_character) return keys::extended_text(key.make_code);
  return one_character ? std::string(typed) : std::string();
}

}  // namespace vortan::web
