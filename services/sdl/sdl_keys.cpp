/*
 * Turns SDL key positions into PC keys through a table that pairs scancodes with key names. The
 * names are resolved once, at the first lookup, into an array indexed by scancode, so later
 * lookups cost a range check and a read. A lookup by SDL's name first asks SDL for the scancode
 * and then takes the same path. The text for the typed-key queue is worked out separately, from a
 * PC key the caller already has and the state of Ctrl and Num Lock.
 */
#include "sdl/sdl_keys.hpp"

#include <SDL.h>

#include <array>
#include <string>

namespace vortan::sdl {
namespace {

// Two scancodes may carry the same name, as the two backslash entries do; keypad keys have names
// of their own, so "KP7" stays distinct from "7" and "HOME".
struct ScancodeName {
  SDL_Scancode scancode;
  std::string_view key_name;  // as in the PC key table
};

// clang-format off
constexpr std::array<ScancodeName, 106> SCANCODES{{
    {SDL_SCANCODE_ESCAPE, "ESC"},
    {SDL_SCANCODE_1, "1"}, {SDL_SCANCODE_2, "2"}, {SDL_SCANCODE_3, "3"}, {SDL_SCANCODE_4, "4"},
    {SDL_SCANCODE_5, "5"}, {SDL_SCANCODE_6, "6"}, {SDL_SCANCODE_7, "7"}, {SDL_SCANCODE_8, "8"},
    {SDL_SCANCODE_9, "9"}, {SDL_SCANCODE_0, "0"},
    {SDL_SCANCODE_MINUS, "-"}, {SDL_SCANCODE_EQUALS, "="},
    {SDL_SCANCODE_BACKSPACE, "BACKSPACE"}, {SDL_SCANCODE_TAB, "TAB"},
    {SDL_SCANCODE_Q, "Q"}, {SDL_SCANCODE_W, "W"}, {SDL_SCANCODE_E, "E"}, {SDL_SCANCODE_R, "R"},
    {SDL_SCANCODE_T, "T"}, {SDL_SCANCODE_Y, "Y"}, {SDL_SCANCODE_U, "U"}, {SDL_SCANCODE_I, "I"},
    {SDL_SCANCODE_O, "O"}, {SDL_SCANCODE_P, "P"},
    {SDL_SCANCODE_LEFTBRACKET, "["}, {SDL_SCANCODE_RIGHTBRACKET, "]"},
    {SDL_SCANCODE_RETURN, "ENTER"}, {SDL_SCANCODE_LCTRL, "LCTRL"},
    {SDL_SCANCODE_A, "A"}, {SDL_SCANCODE_S, "S"}, {SDL_SCANCODE_D, "D"}, {SDL_SCANCODE_F, "F"},
    {SDL_SCANCODE_G, "G"}, {SDL_SCANCODE_H, "H"}, {SDL_SCANCODE_J, "J"}, {SDL_SCANCODE_K, "K"},
    {SDL_SCANCODE_L, "L"},
    {SDL_SCANCODE_SEMICOLON, ";"}, {SDL_SCANCODE_APOSTROPHE, "'"}, {SDL_SCANCODE_GRAVE, "`"},
    {SDL_SCANCODE_LSHIFT, "LSHIFT"},
    {SDL_SCANCODE_BACKSLASH, "\\"},
    {SDL_SCANCODE_NONUSHASH, "\\"},  // the ISO key left of Enter sits where \ is
    {SDL_SCANCODE_Z, "Z"}, {SDL_SCANCODE_X, "X"}, {SDL_SCANCODE_C, "C"}, {SDL_SCANCODE_V, "V"},
    {SDL_SCANCODE_B, "B"}, {SDL_SCANCODE_N, "N"}, {SDL_SCANCODE_M, "M"},
    {SDL_SCANCODE_COMMA, ","}, {SDL_SCANCODE_PERIOD, "."}, {SDL_SCANCODE_SLASH, "/"},
    {SDL_SCANCODE_RSHIFT, "RSHIFT"}, {SDL_SCANCODE_LALT, "LALT"}, {SDL_SCANCODE_SPACE, "SPACE"},
    {SDL_SCANCODE_CAPSLOCK, "CAPSLOCK"},
    {SDL_SCANCODE_F1, "F1"}, {SDL_SCANCODE_F2, "F2"}, {SDL_SCANCODE_F3, "F3"}, {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"}, {SDL_SCANCODE_F6, "F6"}, {SDL_SCANCODE_F7, "F7"}, {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"}, {SDL_SCANCODE_F10, "F10"}, {SDL_SCANCODE_F11, "F11"}, {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NUMLOCK"}, {SDL_SCANCODE_SCROLLLOCK, "SCROLLLOCK"},
    {SDL_SCANCODE_NONUSBACKSLASH, "OEM102"},
    {SDL_SCANCODE_HOME, "HOME"}, {SDL_SCANCODE_UP, "UP"}, {SDL_SCANCODE_PAGEUP, "PGUP"},
    {SDL_SCANCODE_LEFT, "LEFT"}, {SDL_SCANCODE_RIGHT, "RIGHT"}, {SDL_SCANCODE_END, "END"},
    {SDL_SCANCODE_DOWN, "DOWN"}, {SDL_SCANCODE_PAGEDOWN, "PGDN"},
    {SDL_SCANCODE_INSERT, "INSERT"}, {SDL_SCANCODE_DELETE, "DELETE"},
    {SDL_SCANCODE_RCTRL, "RCTRL"}, {SDL_SCANCODE_RALT, "RALT"},
    {SDL_SCANCODE_PRINTSCREEN, "PRINTSCREEN"},
    {SDL_SCANCODE_LGUI, "LWIN"}, {SDL_SCANCODE_RGUI, "RWIN"}, {SDL_SCANCODE_APPLICATION, "MENU"},
    {SDL_SCANCODE_KP_7, "KP7"}, {SDL_SCANCODE_KP_8, "KP8"}, {SDL_SCANCODE_KP_9, "KP9"},
    {SDL_SCANCODE_KP_MINUS, "KP-"},
    {SDL_SCANCODE_KP_4, "KP4"}, {SDL_SCANCODE_KP_5, "KP5"}, {SDL_SCANCODE_KP_6, "KP6"},
    {SDL_SCANCODE_KP_PLUS, "KP+"},
    {SDL_SCANCODE_KP_1, "KP1"}, {SDL_SCANCODE_KP_2, "KP2"}, {SDL_SCANCODE_KP_3, "KP3"},
    {SDL_SCANCODE_KP_0, "KP0"}, {SDL_SCANCODE_KP_PERIOD, "KP."},
    {SDL_SCANCODE_KP_MULTIPLY, "KP*"}, {SDL_SCANCODE_KP_DIVIDE, "KP/"},
    {SDL_SCANCODE_KP_ENTER, "KPENTER"},
}};
// clang-format on

// The key table indexed by scancode, built once.
class ScancodeMap {
 public:
  // The index is not checked here, so each scancode in the table must be below SDL_NUM_SCANCODES.
  // If a scancode were listed twice, the later entry would win.
  ScancodeMap() {
    for (const ScancodeName& entry : SCANCODES) keys_[entry.scancode] = keys::key_by_name(entry.key_name);
  }
  // The range is tested before the cast, because -1 would otherwise become a huge index. Scancode
  // 0 (unknown) is in range but has no entry, so it gives nullptr too.
  const keys::PcKey* find(int scancode) const {
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? keys_[static_cast<std::size_t>(scancode)] : nullptr;
  }

 private:
  // The braces set every slot to nullptr, which is how a scancode without an entry is told apart.
  std::array<const keys::PcKey*, SDL_NUM_SCANCODES> keys_{};
};

}  // namespace

const keys::PcKey* pc_key_for_sdl_scancode(int scancode) {
  static const ScancodeMap map;
  return map.find(scancode);
}

// The view is copied because SDL needs a terminated string. A nullptr result means either that SDL
// does not know the name or that the table has no PC key for it.
const keys::PcKey* pc_key_for_sdl_scancode_name(std::string_view name) {
  SDL_Scancode scancode = SDL_GetScancodeFromName(std::string(name).c_str());
  return scancode == SDL_SCANCODE_UNKNOWN ? nullptr : pc_key_for_sdl_scancode(scancode);
}

// The order matters: text that does not depend on the layout wins, and only then does Num Lock
// decide for the keypad. With Num Lock off, keypad 8 gives the extended text of its own make code;
// with it on, the result is empty.
std::string queue_text_of_key(const keys::PcKey& key, bool ctrl, bool num_lock) {
  if (auto text = keys::layout_free_text(key, ctrl)) return *text;
  if (keys::is_keypad_number(key) && !num_lock) return keys::extended_text(key.make_code);
  return {};
}

}  // namespace vortan::sdl
