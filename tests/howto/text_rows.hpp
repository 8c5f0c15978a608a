// The rows of the text screen as the viewer leaves them, and the rows the
// instructions should fill.
#pragma once

#include <string>

#include "howto/instruction_text.hpp"
#include "vortan/machine.hpp"

namespace vortan::howto::testing {

// The 80 characters of a text-screen row.
std::string row_text(const Machine& machine, int row);
// True when every cell of the row is a blank on black.
bool row_is_blank(const Machine& machine, int row);

// Line `number` (1..70) of the instructions as a full row: its text and blanks
// up to 80 characters.
std::string full_row(int number);

}  // namespace vortan::howto::testing
