// V1INTRO, the title screen: VORTAN in stroke letters zooms out of the centre
// of the screen leaving a blue trail, the trail fades, the credit fades in and
// out with the title, and "Vortan... If you can..." follows. It runs only when
// started with its token; any key ends it at the next keyboard check.
#pragma once

#include <string_view>

#include "vortan/services.hpp"

namespace vortan::title {

// The token the launcher passes on the command line.
inline constexpr std::string_view TITLE_START_TOKEN = "VT1RUN";
static_assert(TITLE_START_TOKEN.size() == 6);

inline constexpr std::string_view MISSING_TOKEN_MESSAGE = "Run VORTAN.BAT";
inline constexpr std::string_view CREDIT_LINE = "Re-created by the Vortan team";
inline constexpr std::string_view CLOSING_LINE = "Vortan... If you can...";
// The credit is printed from column 10 of the 40-column grid.
static_assert(CREDIT_LINE.size() <= 31);

// True when the command line (leading blanks already removed, letters in
// capitals) is exactly the token.
bool has_start_token(std::string_view command_line);

// The whole program as a body for run_program / program_main: the token
// check, then the sequence. A key or a closed window ends it on a cleared
// screen.
void title_program(Services& services);

// Runs the program on `services` (the token taken from its command line) and
// returns its exit status, 0 on every normal path.
int run_title(Services& services);

}  // namespace vortan::title
