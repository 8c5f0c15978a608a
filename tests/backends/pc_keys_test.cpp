// The PC key table shared by the script names and the window's key mapping.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "sdl/sdl_keys.hpp"
#include "vortan/pc_keys.hpp"

namespace vortan::keys {
namespace {

// Inserting into the set fails on a repeated name, so `.second` exposes duplicates. Codes must lie
// strictly between 0 and BREAK_OFFSET.
TEST(PcKeys, NamesAreUniqueAndFoundInAnyCase) {
  std::set<std::string> names;
  for (const PcKey& key : all_keys()) {
    EXPECT_TRUE(names.insert(std::string(key.name)).second) << key.name;
    EXPECT_LT(key.make_code, BREAK_OFFSET) << key.name;
    EXPECT_GT(key.make_code, 0) << key.name;
    std::string lower(key.name);
    // std::tolower is undefined for a negative char, hence the detour through unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Compares addresses: the lookup has to return the very entry of the table that all_keys()
    // walks, not an equal copy.
    EXPECT_EQ(key_by_name(lower), &key) << lower;
  }
  EXPECT_EQ(key_by_name("Escape"), key_by_name("ESC"));
  EXPECT_EQ(key_by_name("return"), key_by_name("ENTER"));
  EXPECT_EQ(key_by_name("F13"), nullptr);
  EXPECT_EQ(key_by_name(""), nullptr);
}

// A round trip over codes 32 to 126: the character gives a key and a shift state, and key_text
// must turn those two back into the same character.
TEST(PcKeys, EveryPrintableAsciiCharacterIsTypedByOneKeyOfTheMainBlock) {
  for (int code = 32; code < 127; ++code) {
    const char c = static_cast<char>(code);
    std::optional<TypedCharacter> typed = key_for_character(c);
    // Stops here on an empty result, since the next lines dereference it.
    ASSERT_TRUE(typed.has_value()) << "character " << code;
    EXPECT_EQ(key_text(*typed->key, typed->shift), std::string(1, c)) << "character " << code;
    // Keypad keys can stand for the same characters, so the lookup must settle on the main block.
    EXPECT_NE(typed->key->name.substr(0, 2), "KP") << "character " << code;
  }
  EXPECT_EQ(key_for_character('8')->key->make_code, 0x09);  // the top row, not keypad 8 (0x48)
  // '+' is the shifted '=' key, hence code 0x0D with shift set, and not the keypad's 0x4E.
  EXPECT_EQ(key_for_character('+')->key->make_code, 0x0D);
  EXPECT_TRUE(key_for_character('+')->shift);
  EXPECT_EQ(key_for_character('\r')->key->make_code, 0x1C);
  EXPECT_FALSE(key_for_character('\x01').has_value());
}

// An extended key's text is two characters long: for make code 0x48 it is a zero followed by 'H'.
TEST(PcKeys, ExtendedKeysAreCharacterZeroAndTheMakeCode) {
  for (const PcKey& key : all_keys()) {
    const std::string text = key_text(key, false);
    switch (key.kind) {
      // Building the string from a list keeps the leading zero, where a plain C string would end
      // at it.
      case KeyText::EXTENDED: EXPECT_EQ(text, std::string({'\0', static_cast<char>(key.make_code)})) << key.name; break;
      case KeyText::NONE: EXPECT_EQ(text, "") << key.name; break;
      default: EXPECT_EQ(text.size(), 1u) << key.name;
    }
  }
}

// Collects the table entries reached from scancodes 0 to 511. Holding pointers in a set lets
// several SDL keys lead to one entry, while an entry that none reaches shows up as a count of 0.
TEST(SdlKeys, EveryPcKeyHasAnSdlKeyAndPositionsMapToTheirMakeCodes) {
  std::set<const PcKey*> mapped;
  for (int scancode = 0; scancode < 512; ++scancode) {
    if (const PcKey* key = sdl::pc_key_for_sdl_scancode(scancode)) mapped.insert(key);
  }
  for (const PcKey& key : all_keys()) EXPECT_EQ(mapped.count(&key), 1u) << key.name << " has no SDL key";

  // Codes may repeat between rows: Return and Keypad Enter both expect 0x1C, Up and Keypad 8 both
  // 0x48.
  struct Row {
    const char* sdl_name;
    int make_code;
  };
  // clang-format off
  for (const Row& row : {Row{"Escape", 0x01}, Row{"1", 0x02}, Row{"0", 0x0B}, Row{"-", 0x0C}, Row{"=", 0x0D},
                         Row{"Backspace", 0x0E}, Row{"Tab", 0x0F}, Row{"Q", 0x10}, Row{"[", 0x1A},
                         Row{"Return", 0x1C}, Row{"Left Ctrl", 0x1D}, Row{"A", 0x1E}, Row{";", 0x27},
                         Row{"'", 0x28}, Row{"`", 0x29}, Row{"Left Shift", 0x2A}, Row{"\\", 0x2B},
                         Row{"Z", 0x2C}, Row{",", 0x33}, Row{".", 0x34}, Row{"/", 0x35}, Row{"Right Shift", 0x36},
                         Row{"Left Alt", 0x38}, Row{"Space", 0x39}, Row{"CapsLock", 0x3A}, Row{"F1", 0x3B},
                         Row{"F10", 0x44}, Row{"F11", 0x57}, Row{"F12", 0x58}, Row{"Home", 0x47},
                         Row{"Up", 0x48}, Row{"PageUp", 0x49}, Row{"Left", 0x4B}, Row{"Right", 0x4D},
                         Row{"End", 0x4F}, Row{"Down", 0x50}, Row{"PageDown", 0x51}, Row{"Insert", 0x52},
                         Row{"Delete", 0x53}, Row{"Keypad 8", 0x48}, Row{"Keypad 5", 0x4C},
                         Row{"Keypad +", 0x4E}, Row{"Keypad Enter", 0x1C}, Row{"Right Ctrl", 0x1D}}) {
    const PcKey* key = sdl::pc_key_for_sdl_scancode_name(row.sdl_name);
    ASSERT_NE(key, nullptr) << row.sdl_name;
    EXPECT_EQ(key->make_code, row.make_code) << row.sdl_name;
  }
  // clang-format on
  EXPECT_EQ(sdl::pc_key_for_sdl_scancode_name("AudioPlay"), nullptr);
}

}  // namespace
}  // namespace vortan::keys
