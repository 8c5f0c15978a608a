/*
 * Reads screen rows back cell by cell, counting from 1, and builds the padded rows that tests
 * compare them with.
 */
#include "text_rows.hpp"

namespace vortan::howto::testing {

std::string row_text(const Machine& machine, int row) {
  std::string text;
  for (int column = 1; column <= TEXT_SCREEN_COLUMNS; ++column) {
    text += static_cast<char>(machine.cell(row, column).character);
  }
  return text;
}

bool row_is_blank(const Machine& machine, int row) {
  for (int column = 1; column <= TEXT_SCREEN_COLUMNS; ++column) {
    const TextCell& cell = machine.cell(row, column);
    if (cell.character != ' ' || cell.background != 0) return false;
  }
  return true;
}

std::string full_row(int number) {
  std::string text(INSTRUCTION_LINES.at(static_cast<std::size_t>(number - 1)).text);
  // The text must not exceed 80 characters, because the subtraction is unsigned; a full line gets
  // nothing added.
  text.append(80 - text.size(), ' ');
  return text;
}

}  // namespace vortan::howto::testing
