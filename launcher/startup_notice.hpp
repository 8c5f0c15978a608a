// What went wrong as the launcher started (a vortan.cfg line it could not
// read, a player file put back or found damaged), shown in the window before
// the menu: a player started from the desktop sees no standard error.
#pragma once

#include <string>
#include <vector>

#include "vortan/services.hpp"

namespace vortan::launcher {

// The problems, each wrapped to the screen, until the player presses a key.
// Nothing is shown when there are none.
void show_startup_notice(Services& services, const std::vector<std::string>& problems);

// The lines the notice shows for the problems (at most NOTICE_LINES, the
// last saying how many more there were), for tests.
std::vector<std::string> notice_lines(const std::vector<std::string>& problems);
inline constexpr std::size_t NOTICE_COLUMNS = 38;
inline constexpr std::size_t NOTICE_LINES = 19;

}  // namespace vortan::launcher
