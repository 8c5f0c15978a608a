/*
 * Describes the keys of a PC keyboard from one constant table: their names, make codes and the
 * text they type. Lookups by name pass through a short alias list first. Lookups by character scan
 * the table in order, so the earlier of two keys typing the same character wins. The text
 * functions take a table entry and give one byte for a character, two for an extended key and an
 * empty string for a key that types nothing.
 */
#include "vortan/pc_keys.hpp"

#include <array>
#include <cctype>

namespace vortan::keys {
namespace {

using enum KeyText;

// Set-1 make codes. Keys that send an 0xE0 prefix (the grey arrows and the
// block above them, right Ctrl and Alt, keypad Enter and /) are listed by the
// byte after the prefix, which is what the controller's data port shows last.
// Pause is left out: it sends its break code at once and no program sees it.
constexpr std::array<PcKey, 104> KEY_TABLE{{
    {"ESC", 0x01, FIXED, '\x1b', '\x1b'},
    {"1", 0x02, PRINTABLE, '1', '!'},
    {"2", 0x03, PRINTABLE, '2', '@'},
    {"3", 0x04, PRINTABLE, '3', '#'},
    {"4", 0x05, PRINTABLE, '4', '$'},
    {"5", 0x06, PRINTABLE, '5', '%'},
    {"6", 0x07, PRINTABLE, '6', '^'},
    {"7", 0x08, PRINTABLE, '7', '&'},
    {"8", 0x09, PRINTABLE, '8', '*'},
    {"9", 0x0A, PRINTABLE, '9', '('},
    {"0", 0x0B, PRINTABLE, '0', ')'},
    {"-", 0x0C, PRINTABLE, '-', '_'},
    {"=", 0x0D, PRINTABLE, '=', '+'},
    {"BACKSPACE", 0x0E, FIXED, '\b', '\b'},
    {"TAB", 0x0F, FIXED, '\t', '\t'},
    {"Q", 0x10, PRINTABLE, 'q', 'Q'},
    {"W", 0x11, PRINTABLE, 'w', 'W'},
    {"E", 0x12, PRINTABLE, 'e', 'E'},
    {"R", 0x13, PRINTABLE, 'r', 'R'},
    {"T", 0x14, PRINTABLE, 't', 'T'},
    {"Y", 0x15, PRINTABLE, 'y', 'Y'},
    {"U", 0x16, PRINTABLE, 'u', 'U'},
    {"I", 0x17, PRINTABLE, 'i', 'I'},
    {"O", 0x18, PRINTABLE, 'o', 'O'},
    {"P", 0x19, PRINTABLE, 'p', 'P'},
    {"[", 0x1A, PRINTABLE, '[', '{'},
    {"]", 0x1B, PRINTABLE, ']', '}'},
    {"ENTER", 0x1C, FIXED, '\r', '\r'},
    {"LCTRL", 0x1D, NONE, 0, 0},
    {"A", 0x1E, PRINTABLE, 'a', 'A'},
    {"S", 0x1F, PRINTABLE, 's', 'S'},
    {"D", 0x20, PRINTABLE, 'd', 'D'},
    {"F", 0x21, PRINTABLE, 'f', 'F'},
    {"G", 0x22, PRINTABLE, 'g', 'G'},
    {"H", 0x23, PRINTABLE, 'h', 'H'},
    {"J", 0x24, PRINTABLE, 'j', 'J'},
    {"K", 0x25, PRINTABLE, 'k', 'K'},
    {"L", 0x26, PRINTABLE, 'l', 'L'},
    {";", 0x27, PRINTABLE, ';', ':'},
    {"'", 0x28, PRINTABLE, '\'', '"'},
    {"`", 0x29, PRINTABLE, '`', '~'},
    {"LSHIFT", 0x2A, NONE, 0, 0},
    {"\\", 0x2B, PRINTABLE, '\\', '|'},
    {"Z", 0x2C, PRINTABLE, 'z', 'Z'},
    {"X", 0x2D, PRINTABLE, 'x', 'X'},
    {"C", 0x2E, PRINTABLE, 'c', 'C'},
    {"V", 0x2F, PRINTABLE, 'v', 'V'},
    {"B", 0x30, PRINTABLE, 'b', 'B'},
    {"N", 0x31, PRINTABLE, 'n', 'N'},
    {"M", 0x32, PRINTABLE, 'm', 'M'},
    {",", 0x33, PRINTABLE, ',', '<'},
    {".", 0x34, PRINTABLE, '.', '>'},
    {"/", 0x35, PRINTABLE, '/', '?'},
    {"RSHIFT", 0x36, NONE, 0, 0},
    {"LALT", 0x38, NONE, 0, 0},
    {"SPACE", 0x39, PRINTABLE, ' ', ' '},
    {"CAPSLOCK", 0x3A, NONE, 0, 0},
    {"F1", 0x3B, EXTENDED, 0, 0},
    {"F2", 0x3C, EXTENDED, 0, 0},
    {"F3", 0x3D, EXTENDED, 0, 0},
    {"F4", 0x3E, EXTENDED, 0, 0},
    {"F5", 0x3F, EXTENDED, 0, 0},
    {"F6", 0x40, EXTENDED, 0, 0},
    {"F7", 0x41, EXTENDED, 0, 0},
    {"F8", 0x42, EXTENDED, 0, 0},
    {"F9", 0x43, EXTENDED, 0, 0},
    {"F10", 0x44, EXTENDED, 0, 0},
    {"NUMLOCK", 0x45, NONE, 0, 0},
    {"SCROLLLOCK", 0x46, NONE, 0, 0},
    {"F11", 0x57, EXTENDED, 0, 0},
    {"F12", 0x58, EXTENDED, 0, 0},
    {"OEM102", 0x56, PRINTABLE, '\\', '|'},  // the extra key left of Z on ISO keyboards
    // The grey block and the arrows (0xE0-prefixed).
    {"HOME", 0x47, EXTENDED, 0, 0},
    {"UP", 0x48, EXTENDED, 0, 0},
    {"PGUP", 0x49, EXTENDED, 0, 0},
    {"LEFT", 0x4B, EXTENDED, 0, 0},
    {"RIGHT", 0x4D, EXTENDED, 0, 0},
    {"END", 0x4F, EXTENDED, 0, 0},
    {"DOWN", 0x50, EXTENDED, 0, 0},
    {"PGDN", 0x51, EXTENDED, 0, 0},
    {"INSERT", 0x52, EXTENDED, 0, 0},
    {"DELETE", 0x53, EXTENDED, 0, 0},
    {"RCTRL", 0x1D, NONE, 0, 0},
    {"RALT", 0x38, NONE, 0, 0},
    {"PRINTSCREEN", 0x37, NONE, 0, 0},
    {"LWIN", 0x5B, NONE, 0, 0},
    {"RWIN", 0x5C, NONE, 0, 0},
    {"MENU", 0x5D, NONE, 0, 0},
    // The numeric keypad with Num Lock on.
    {"KP7", 0x47, PRINTABLE, '7', '7'},
    {"KP8", 0x48, PRINTABLE, '8', '8'},
    {"KP9", 0x49, PRINTABLE, '9', '9'},
    {"KP-", 0x4A, PRINTABLE, '-', '-'},
    {"KP4", 0x4B, PRINTABLE, '4', '4'},
    {"KP5", 0x4C, PRINTABLE, '5', '5'},
    {"KP6", 0x4D, PRINTABLE, '6', '6'},
    {"KP+", 0x4E, PRINTABLE, '+', '+'},
    {"KP1", 0x4F, PRINTABLE, '1', '1'},
    {"KP2", 0x50, PRINTABLE, '2', '2'},
    {"KP3", 0x51, PRINTABLE, '3', '3'},
    {"KP0", 0x52, PRINTABLE, '0', '0'},
    {"KP.", 0x53, PRINTABLE, '.', '.'},
    {"KP*", 0x37, PRINTABLE, '*', '*'},
    {"KP/", 0x35, PRINTABLE, '/', '/'},
    {"KPENTER", 0x1C, FIXED, '\r', '\r'},
}};

// A second spelling for a table key. Both strings must be in capitals, because same_name folds
// only its first argument, and `name` must be a KEY_TABLE name, because aliases are not followed
// twice.
struct Alias {
  std::string_view alias;
  std::string_view name;
};
constexpr std::array<Alias, 11> ALIASES{{
    {"ESCAPE", "ESC"},
    {"RETURN", "ENTER"},
    {"SHIFT", "LSHIFT"},
    {"CTRL", "LCTRL"},
    {"ALT", "LALT"},
    {"INS", "INSERT"},
    {"DEL", "DELETE"},
    {"PAGEUP", "PGUP"},
    {"PAGEDOWN", "PGDN"},
    {"BKSP", "BACKSPACE"},
    {"BS", "BACKSPACE"},
}};

// Compares without regard to the case of `a` only; `b` must already be in capitals. The casts
// matter because std::toupper is undefined for negative char values.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) return false;
  }
  return true;
}

}  // namespace

// A view of the static table, valid for the whole run. Make codes are not unique in it: 0x47 is
// both HOME and KP7.
std::span<const PcKey> all_keys() { return KEY_TABLE; }

// Finds a key by name or alias in either case: "return" becomes ENTER, whose make code is 0x1C.
// The pointer refers to the static table, so nobody frees it; an unknown name gives null.
const PcKey* key_by_name(std::string_view name) {
  for (const Alias& alias : ALIASES) {
    if (same_name(name, alias.alias)) {
      name = alias.name;
      break;
    }
  }
  for (const PcKey& key : KEY_TABLE) {
    if (same_name(name, key.name)) return &key;
  }
  return nullptr;
}

// Finds the key, and whether Shift is needed, for a character: 'a' gives A without Shift, '*'
// gives 8 with Shift, since that entry precedes KP*. A character that no entry types gives an
// empty optional.
std::optional<TypedCharacter> key_for_character(char c) {
  // The main block comes first in the table, so a digit is typed on the top
  // row rather than on the keypad.
  for (const PcKey& key : KEY_TABLE) {
    // NONE and EXTENDED entries hold 0 as their characters, so without this test '\0' would match
    // one of them.
    if (key.kind == PRINTABLE || key.kind == FIXED) {
      if (key.plain == c) return TypedCharacter{&key, false};
      if (key.kind == PRINTABLE && key.shifted == c) return TypedCharacter{&key, true};
    }
  }
  return std::nullopt;
}

// Braces build a two-character string, a zero byte and the make code: F1 gives 0x00 0x3B. The
// length of two is how read_typed_line tells such keys from characters.
std::string extended_text(int make_code) { return std::string{'\0', static_cast<char>(make_code)}; }

// The text of a key where the table alone settles it. An empty optional means a printable key
// whose text is not decided here, while an empty string means the key types nothing; callers must
// keep the two apart.
std::optional<std::string> layout_free_text(const PcKey& key, bool ctrl) {
  switch (key.kind) {
    case FIXED: return std::string(1, key.plain);
    case EXTENDED: return extended_text(key.make_code);
    case NONE: return std::string();
    case PRINTABLE: break;
  }
  // Ctrl with a letter gives control codes 1 to 26, so Ctrl+C is 'c' - 'a' + 1 = 3. Ctrl with
  // other printable keys falls through to the empty optional.
  if (ctrl && key.plain >= 'a' && key.plain <= 'z') return std::string(1, static_cast<char>(key.plain - 'a' + 1));
  return std::nullopt;
}

// True for KP0 to KP9 and "KP.". The length test shuts out KPENTER, and the character test shuts
// out "KP-", "KP+", "KP*" and "KP/".
bool is_keypad_number(const PcKey& key) {
  return key.name.size() == 3 && key.name.substr(0, 2) == "KP" &&
         ((key.plain >= '0' && key.plain <= '9') || key.plain == '.');
}

// Shift changes printable keys only, and keypad entries hold the same character twice, so it has
// no effect on them.
std::string key_text(const PcKey& key, bool shift) {
  switch (key.kind) {
    case PRINTABLE: return std::string(1, shift ? key.shifted : key.plain);
    case FIXED: return std::string(1, key.plain);
    case EXTENDED: return extended_text(key.make_code);
    case NONE: break;
  }
  return {};
}

}  // namespace vortan::keys
