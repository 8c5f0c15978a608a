// Helpers shared by the service files; not part of the programs' interface.
#pragma once

#include <string>
#include <string_view>

#include "vortan/machine.hpp"
#include "vortan/services.hpp"

namespace vortan::detail {

// Throws ServiceError("Illegal function call", detail).
[[noreturn]] void illegal_call(std::string detail);

// Throws QuitRequested when a quit has arrived and has not been thrown yet.
void deliver_quit(Machine& machine);

// Called at the end of every wait other than the counting delays (a tone, a
// key, seconds, a display refresh): the delays' pacing starts afresh there,
// so the next delay is as long as its units whatever the wait before it was.
// Between delays the pacing takes the program's own work out of the next
// delay; that work was not done in this wait.
inline void restart_delay_pacing(Machine& machine, double now) { machine.delay_deadline = now; }

// Columns of the text grid on the screen that is shown.
int text_columns_shown(const Machine& machine);

// Draws the characters at the cursor and moves the cursor behind them, on
// whichever screen is shown. Characters beyond the last column are clipped.
void put_characters(Machine& machine, std::string_view text);

// Moves the cursor to column 1 of the next row (it stays on the bottom row:
// the screen never scrolls).
void next_row(Machine& machine);

// A number in a short form for error details ("64", "2.5").
std::string number(double value);
// "operation(value)", for error details.
std::string describe(std::string_view operation, double value);

}  // namespace vortan::detail
