// Turning the machine's screen into a picture, for windows and snapshots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vortan/machine.hpp"
#include "vortan/screen_changes.hpp"

namespace vortan {

// The 8x8 code page 437 font of the graphics screen's text grid: 256
// characters of 8 rows, the leftmost pixel in the high bit.
const std::array<std::uint8_t, 256 * 8>& font_8x8();
// The 8x16 VGA-style font the colour text screen is shown with.
const std::array<std::uint8_t, 256 * 16>& font_8x16();

// The Unicode character that code page 437 shows for a code (code 0 shows as
// a blank), and the code page 437 code of a Unicode character (-1 when the
// character set has none).
char32_t cp437_to_unicode(std::uint8_t code);
int unicode_to_cp437(char32_t character);

// The 16 colours of the text screen as 6-bit components.
const std::array<Rgb6, 16>& text_screen_colours();

// An indexed picture: one byte per pixel, row by row, and its palette.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indexes;
  std::vector<Rgb6> palette;
};

// What the machine shows: the 320x200 screen with its current palette, or the
// text screen as 8 x 16 cells per character (640x400 for 80 columns) in the
// 16 text colours.
IndexedPicture render_screen(const Machine& machine);

// The picture a backend last put on the screen, brought up to what the
// machine shows one present at a time. Only what the services marked as
// changed is looked at, only what really differs is copied in and given
// back to be converted and handed over: a sprite drawn in XOR and drawn
// again leaves nothing to show.
//
//   const std::vector<ScreenRectangle>& changed = shown.update(machine, whole);
//   for (const ScreenRectangle& r : changed) ... convert r of shown.picture() ...
//   machine.screen_changes.clear();
class ShownPicture {
 public:
  // Makes picture() what the machine shows and returns where it changed:
  // the bounding box of the differing pixels of each marked rectangle
  // (none when no pixel differs), or the whole picture when `whole`, when
  // the services marked everything, or when its size or palette changed.
  // The machine's marks are read, not cleared.
  const std::vector<ScreenRectangle>& update(const Machine& machine, bool whole);
  const IndexedPicture& picture() const { return picture_; }
  // The last update took the whole picture in.
  bool whole() const { return whole_; }

 private:
  IndexedPicture picture_;
  IndexedPicture text_;  // the text screen drawn in its font, to compare with
  std::vector<ScreenRectangle> changed_;
  bool whole_ = false;
};

// The text screen's rows as UTF-8 text (code page 437 mapped to Unicode),
// trailing blanks removed, one line per row.
std::vector<std::string> text_screen_lines(const Machine& machine);

}  // namespace vortan
