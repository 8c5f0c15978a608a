// Text on both screens: the 40x25 grid of 8x8 cells drawn on the graphics
// screen and the cells of the colour text screen; cursor, colours, printing.
#include <algorithm>

#include "core/internal.hpp"
#include "vortan/backend.hpp"
#include "vortan/render.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

// Zones start at columns 1, 15, 29 and so on.
constexpr int PRINT_ZONE_WIDTH = 14;

// Row and column count from 1 and are not checked here; put_characters passes only cells on the
// screen. Row 2, column 3 has its top-left pixel at (16, 8).
void draw_glyph(Machine& machine, int row, int column, std::uint8_t character) {
  const std::uint8_t colour = static_cast<std::uint8_t>(machine.text_foreground & 0xFF);
  const std::uint8_t* glyph = &font_8x8()[static_cast<std::size_t>(character) * 8];
  const int left = 8 * (column - 1), top = 8 * (row - 1);
  for (int y = 0; y < 8; ++y) {
    std::uint8_t* target = &machine.pixel(left, top + y);
    const std::uint8_t bits = glyph[y];
    // The highest bit is the leftmost pixel. Clear bits write 0, so a new character fully replaces
    // the one under it.
    for (int x = 0; x < 8; ++x) target[x] = (bits & (0x80 >> x)) ? colour : 0;
  }
}

// Blank cells take the current colours, so a later colour change leaves them as they are until the
// next clear.
void clear_cells(Machine& machine) {
  const TextCell blank{' ', static_cast<std::uint8_t>(machine.text_foreground & 0xFF),
                       static_cast<std::uint8_t>(machine.text_background & 0xFF)};
  machine.cells.fill(blank);
}

}  // namespace

namespace detail {

int text_columns_shown(const Machine& machine) {
  return machine.mode == ScreenMode::GRAPHICS ? GRAPHICS_TEXT_COLUMNS : machine.text_columns;
}

// Draws on the cursor's row only and never wraps: what does not fit is dropped. The cursor ends
// one column past the last character handled, which is columns + 1 after a full row.
void put_characters(Machine& machine, std::string_view text) {
  const int columns = text_columns_shown(machine);
  const int row = machine.cursor_row;
  if (row < 1 || row > TEXT_ROWS) return;
  const int first_column = machine.cursor_column;
  for (const char character : text) {
    const int column = machine.cursor_column;
    if (column > columns) break;
    // A character left of the screen uses up its column without being drawn: from column -1, the
    // third character is the first to show, in column 1.
    if (column < 1) {
      ++machine.cursor_column;
      continue;
    }
    const auto code = static_cast<std::uint8_t>(character);
    if (machine.mode == ScreenMode::GRAPHICS) {
      draw_glyph(machine, row, column, code);
    } else {
      machine.cell(row, column) = {code, static_cast<std::uint8_t>(machine.text_foreground & 0xFF),
                                   static_cast<std::uint8_t>(machine.text_background & 0xFF)};
    }
    ++machine.cursor_column;
  }
  // The cells drawn, first_column..cursor_column - 1 (those left of the
  // screen and beyond its last column drew nothing).
  const int left = std::max(first_column, 1), right = std::min(machine.cursor_column - 1, columns);
  if (left <= right) {
    // The marked rectangle is in pixels with inclusive corners. On the graphics screen, columns 3
    // to 5 of row 2 mark x 16 to 39 and y 8 to 15.
    const int cell_width = 8, cell_height = machine.mode == ScreenMode::GRAPHICS ? 8 : 16;
    machine.screen_changes.mark((left - 1) * cell_width, (row - 1) * cell_height, right * cell_width - 1,
                                row * cell_height - 1);
  }
  ++machine.screen_version;
}

// Nothing scrolls: on the last row the cursor only returns to column 1, and later text overwrites
// that row.
void next_row(Machine& machine) {
  machine.cursor_row = std::min(machine.cursor_row + 1, TEXT_ROWS);
  machine.cursor_column = 1;
}

}  // namespace detail

// The graphics pixels and the text colours stay as they were; only the cells and the cursor are
// reset.
void Services::enter_text_screen() {
  machine_.mode = ScreenMode::TEXT;
  clear_cells(machine_);
  machine_.cursor_row = 1;
  machine_.cursor_column = 1;
  machine_.screen_changes.mark_everything();
  ++machine_.screen_version;
}

void Services::set_text_width(double columns) {
  const int width = round_to_int(columns);
  if (width != 40 && width != TEXT_SCREEN_COLUMNS) detail::illegal_call(detail::describe("set_text_width", columns));
  // Asking for the current width keeps the text and the cursor.
  if (width == machine_.text_columns) return;
  // Changing the width resets the text screen, as a mode change does.
  machine_.text_columns = width;
  clear_cells(machine_);
  // While graphics are shown the cursor belongs to the graphics grid, so it must not move.
  if (machine_.mode == ScreenMode::TEXT) {
    machine_.cursor_row = 1;
    machine_.cursor_column = 1;
  }
  machine_.screen_changes.mark_everything();
  ++machine_.screen_version;
}

void Services::clear_screen() {
  if (machine_.mode == ScreenMode::GRAPHICS) {
    machine_.pixels.fill(0);
  } else {
    clear_cells(machine_);
  }
  machine_.cursor_row = 1;
  machine_.cursor_column = 1;
  machine_.screen_changes.mark_everything();
  ++machine_.screen_version;
}

// The range is checked after rounding, and the column limit follows the current mode. Column
// columns + 1, where printing can leave the cursor, is refused here.
void Services::set_cursor(double row, double column) {
  const int r = round_to_int(row), c = round_to_int(column);
  if (r < 1 || r > TEXT_ROWS || c < 1 || c > detail::text_columns_shown(machine_)) {
    detail::illegal_call("set_cursor(" + std::to_string(r) + ", " + std::to_string(c) + ")");
  }
  machine_.cursor_row = r;
  machine_.cursor_column = c;
}

void Services::set_text_colour(double foreground) {
  const int colour = round_to_int(foreground);
  // Graphics text takes any 8-bit pixel value, text cells only 0 to 31.
  const int highest = machine_.mode == ScreenMode::GRAPHICS ? 255 : 31;
  if (colour < 0 || colour > highest) detail::illegal_call(detail::describe("set_text_colour", foreground));
  machine_.text_foreground = colour;
}

// A background exists only on the text screen, so this form is illegal in graphics mode. Both
// values are checked before either is stored.
void Services::set_text_colour(double foreground, double background) {
  const int colour = round_to_int(foreground), back = round_to_int(background);
  if (machine_.mode == ScreenMode::GRAPHICS || colour < 0 || colour > 31 || back < 0 || back > 15) {
    detail::illegal_call("set_text_colour(" + std::to_string(colour) + ", " + std::to_string(back) + ")");
  }
  machine_.text_foreground = colour;
  machine_.text_background = back;
}

void Services::print_text(std::string_view text, Ending ending) {
  // Logged before drawing, while the cursor still shows where the text starts; the log gets the
  // whole text, even characters that are then cut off.
  backend_.log_print(machine_.mode == ScreenMode::GRAPHICS ? 'G' : 'T', machine_.cursor_row, machine_.cursor_column,
                     machine_.text_foreground, text);
  detail::put_characters(machine_, text);
  const int columns = detail::text_columns_shown(machine_);
  machine_.cursor_column = std::min(machine_.cursor_column, columns + 1);
  switch (ending) {
    case Ending::NONE: break;
    case Ending::NEWLINE: detail::next_row(machine_); break;
    case Ending::NEXT_ZONE: {
      // From column 5 the next zone starts at 15, and from column 15 at 29. From 29 it would be
      // 43, which on 40 columns means the next row instead.
      const int zone = (machine_.cursor_column - 1) / PRINT_ZONE_WIDTH + 1;
      const int next = zone * PRINT_ZONE_WIDTH + 1;
      if (next > columns) {
        detail::next_row(machine_);
      } else {
        machine_.cursor_column = next;
      }
      break;
    }
  }
}

void Services::print_number(double value, Ending ending) { print_text(printed_number(value), ending); }

}  // namespace vortan
