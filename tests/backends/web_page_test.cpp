// The parts of the browser's backend that are plain C++ (the build for the
// browser links them with the page; here they run on the desktop): the key
// positions of the page's key events, and the picture the canvas is given.
#include <gtest/gtest.h>

#include <string>

#include "core/snapshot.hpp"
#include "vortan/machine.hpp"
#include "vortan/pc_keys.hpp"
#include "web/web_keys.hpp"
#include "web/web_picture.hpp"

namespace vortan::web {
namespace {

struct KeyCase {
  const char* code;   // KeyboardEvent.code
  const char* typed;  // KeyboardEvent.key
  bool ctrl;
  int make_code;
  std::string text;
};

TEST(WebKeys, CodesAreKeyPositionsAndTheTextIsWhatTheLayoutTyped) {
  const KeyCase cases[] = {
      {"KeyA", "a", false, 0x1E, "a"},
      {"KeyA", "A", false, 0x1E, "A"},    // with Shift
      {"KeyQ", "a", false, 0x10, "a"},    // a French keyboard's A sits where Q is
      {"KeyA", "a", true, 0x1E, "\x01"},  // Ctrl+A
      {"Digit3", "#", false, 0x04, "#"},
      {"Enter", "Enter", false, 0x1C, "\r"},
      {"Escape", "Escape", false, 0x01, "\x1b"},
      {"ArrowLeft", "ArrowLeft", false, 0x4B, std::string("\0K", 2)},
      {"F2", "F2", false, 0x3C, std::string("\0<", 2)},
      {"Numpad8", "8", false, 0x48, "8"},                          // Num Lock on
      {"Numpad8", "ArrowUp", false, 0x48, std::string("\0H", 2)},  // Num Lock off
      {"NumpadDecimal", "Delete", false, 0x53, std::string("\0S", 2)},
      {"ShiftLeft", "Shift", false, 0x2A, ""},
      {"IntlBackslash", "<", false, 0x56, "<"},
      {"KeyE", "é", false, 0x12, ""},  // no code page 437 text typed
  };
  for (const KeyCase& c : cases) {
    const keys::PcKey* key = pc_key_for_code(c.code);
    ASSERT_NE(key, nullptr) << c.code;
    EXPECT_EQ(key->make_code, c.make_code) << c.code;
    EXPECT_EQ(queue_text(*key, c.typed, c.ctrl), c.text) << c.code << " " << c.typed;
  }
  for (const char* code : {"Lang1", "Fn", "F", "Key", "KeyAB", "Digit10", "F13", ""}) {
    EXPECT_EQ(pc_key_for_code(code), nullptr) << code;
  }
}

TEST(WebKeys, TheNamedCodesAllFindTheirKey) {
  // The keys of the table by the codes the page sends for them.
  const char* codes[] = {"Escape",         "Minus",       "Equal",
                         "Backspace",      "Tab",         "BracketLeft",
                         "BracketRight",   "ControlLeft", "Semicolon",
                         "Quote",          "Backquote",   "Backslash",
                         "Comma",          "Period",      "Slash",
                         "ShiftRight",     "AltLeft",     "Space",
                         "CapsLock",       "NumLock",     "ScrollLock",
                         "Home",           "ArrowUp",     "PageUp",
                         "ArrowRight",     "End",         "ArrowDown",
                         "PageDown",       "Insert",      "Delete",
                         "ControlRight",   "AltRight",    "PrintScreen",
                         "MetaLeft",       "MetaRight",   "ContextMenu",
                         "NumpadSubtract", "NumpadAdd",   "NumpadMultiply",
                         "NumpadDivide",   "NumpadEnter", "Numpad0",
                         "Numpad9",        "F1",          "F12",
                         "KeyZ",           "Digit0"};
  for (const char* code : codes) EXPECT_NE(pc_key_for_code(code), nullptr) << code;
}

// The canvas pixel of a palette colour, as the snapshots widen it.
std::uint32_t rgba_of(const Rgb6& c) {
  return 0xFF000000u | (std::uint32_t{palette_component_8bit(c.blue)} << 16) |
         (std::uint32_t{palette_component_8bit(c.green)} << 8) | palette_component_8bit(c.red);
}

TEST(WebPicture, ConvertsOnlyTheMarkedRectanglesAndEndsWhereAWholeConversionDoes) {
  Machine machine;
  machine.mode = ScreenMode::GRAPHICS;
  machine.palette = default_vga_palette();
  for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) machine.pixels[static_cast<std::size_t>(i)] = i % 7;
  WebPicture picture;
  const std::vector<int> first = picture.update(machine, false);
  EXPECT_EQ(first, (std::vector<int>{0, 0, 320, 200}));  // the first picture is shown whole
  machine.screen_changes.clear();
  EXPECT_TRUE(picture.update(machine, false).empty());

  // Two pixels drawn far apart: two small rectangles, each holding its pixel.
  machine.pixel(5, 3) = 40;
  machine.screen_changes.mark_pixel(5, 3);
  machine.pixel(300, 190) = 41;
  machine.screen_changes.mark_pixel(300, 190);
  const std::vector<int> regions = picture.update(machine, false);
  ASSERT_EQ(regions.size(), 8u);
  for (std::size_t r = 0; r < regions.size(); r += 4) EXPECT_LE(regions[r + 2] * regions[r + 3], 16 * 8);
  EXPECT_EQ(picture.rgba()[3 * 320 + 5], rgba_of(machine.palette[40]));
  EXPECT_EQ(picture.rgba()[190 * 320 + 300], rgba_of(machine.palette[41]));

  WebPicture whole;
  whole.update(machine, true);
  for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) ASSERT_EQ(picture.rgba()[i], whole.rgba()[i]) << i;

  // A palette change marks everything and converts every pixel anew.
  machine.screen_changes.clear();
  machine.palette[0] = {63, 0, 0};
  machine.screen_changes.mark_everything();
  EXPECT_EQ(picture.update(machine, false), (std::vector<int>{0, 0, 320, 200}));
  EXPECT_EQ(picture.rgba()[0], rgba_of(Rgb6{63, 0, 0}));
}

TEST(WebPicture, TheTextScreenIsDrawnInItsFont) {
  Machine machine;  // the 80-column text screen
  machine.cell(1, 1) = {'A', 15, 1};
  WebPicture picture;
  picture.update(machine, false);
  ASSERT_EQ(picture.width(), 640);
  ASSERT_EQ(picture.height(), 400);
  // The cell's background (blue) around the letter and its white strokes.
  int white = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) white += picture.rgba()[y * 640 + x] == 0xFFFFFFFFu ? 1 : 0;
  }
  EXPECT_GT(white, 10);
  EXPECT_EQ(picture.rgba()[0], 0xFFAA0000u);  // blue, in memory order red, green, blue, alpha
}

}  // namespace
}  // namespace vortan::web
