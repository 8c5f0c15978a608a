// Snapshots read back, and the 320x200 screens the tests expect them to show.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "vortan/machine.hpp"
#include "vortan/render.hpp"

namespace vortan::test_support {

// An indexed PNG as the headless `snapshot` event writes it: the colour
// indexes row by row and the 6-bit palette.
struct Snapshot : IndexedPicture {
  int at(int x, int y) const { return indexes.at(static_cast<std::size_t>(y * width + x)); }
  // Pixels of `colour` in the box (x1, y1)-(x2, y2).
  int count(int x1, int y1, int x2, int y2, int colour) const;
};

// Reads an 8-bit indexed PNG; throws std::runtime_error when the file is
// missing or of another kind.
Snapshot read_snapshot(const std::filesystem::path& path);

// A 320x200 picture of colour indexes, for expected screens.
using Screen = std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT>;
inline std::uint8_t& at(Screen& screen, int x, int y) { return screen[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]; }

// Sets `colour` where the 8x8 font has a pixel of `text` printed with its
// top-left corner at (x, y), keeping only the first `columns` columns and
// `rows` rows of the text's pixels.
void put_font_text(Screen& screen, const std::string& text, int x, int y, int columns, int rows, std::uint8_t colour);

// How many pixels differ from the expected screen, and the first of them.
struct ScreenDifference {
  int count = 0;
  int first_x = -1, first_y = -1;
  int actual = 0, wanted = 0;
};
// `picture` must be a 320x200 snapshot (std::runtime_error otherwise).
ScreenDifference compare_screen(const IndexedPicture& picture, const Screen& expected);
ScreenDifference compare_screen(const Machine& machine, const Screen& expected);

}  // namespace vortan::test_support
