// Turning the machine's screen into a picture and the text screen into text.
#include "vortan/render.hpp"

namespace vortan {
namespace {

constexpr int TEXT_CELL_HEIGHT = 16;

// Appends one code point in one to three bytes, enough for values below 0x10000: U+2588 becomes E2
// 96 88.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Graphics mode copies the pixels and the current palette; text mode draws each cell from the 8x16
// font with the fixed 16 colours. The picture owns its data, so later changes to the machine do
// not reach it.
IndexedPicture render_screen(const Machine& machine) {
  IndexedPicture picture;
  if (machine.mode == ScreenMode::GRAPHICS) {
    picture.width = SCREEN_WIDTH;
    picture.height = SCREEN_HEIGHT;
    picture.indexes.assign(machine.pixels.begin(), machine.pixels.end());
    picture.palette.assign(machine.palette.begin(), machine.palette.end());
    return picture;
  }
  const int columns = machine.text_columns;
  // Cells are 8 pixels wide, so 80 columns make 640 pixels.
  picture.width = columns * 8;
  picture.height = TEXT_ROWS * TEXT_CELL_HEIGHT;
  picture.indexes.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
  picture.palette.assign(text_screen_colours().begin(), text_screen_colours().end());
  const auto& font = font_8x16();
  for (int row = 1; row <= TEXT_ROWS; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const TextCell& cell = machine.cell(row, column);
      // The masks keep both indexes inside the 16-entry palette.
      const std::uint8_t foreground = cell.foreground & 15, background = cell.background & 15;
      const std::uint8_t* glyph = &font[static_cast<std::size_t>(cell.character) * TEXT_CELL_HEIGHT];
      for (int y = 0; y < TEXT_CELL_HEIGHT; ++y) {
        // Rows and columns count from 1. With 80 columns, row 2, column 3, y 0 starts at 16 * 640
        // + 16 = 10256.
        std::uint8_t* target = &picture.indexes[static_cast<std::size_t>(
            ((row - 1) * TEXT_CELL_HEIGHT + y) * picture.width + (column - 1) * 8)];
        // Bit 7 of a glyph byte is the leftmost pixel.
        for (int x = 0; x < 8; ++x) target[x] = (glyph[y] & (0x80 >> x)) ? foreground : background;
      }
    }
  }
  return picture;
}

// Gives one UTF-8 string per row without trailing spaces; blank rows stay as empty strings, so
// positions still match screen rows.
std::vector<std::string> text_screen_lines(const Machine& machine) {
  std::vector<std::string> lines;
  for (int row = 1; row <= TEXT_ROWS; ++row) {
    std::string line;
    for (int column = 1; column <= machine.text_columns; ++column) {
      append_utf8(line, cp437_to_unicode(machine.cell(row, column).character));
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace vortan
