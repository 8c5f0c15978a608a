// HOWTO, the instructions program: the scrollable instructions under the
// pulsing VORTAN banner. It takes no arguments and touches no files.
#pragma once

#include "vortan/services.hpp"

namespace vortan::howto {

// How the viewer is left: the program's own space bar, or in the launcher,
// whose menu promises "Esc back", Esc as well.
enum class Leave { SPACE, SPACE_OR_ESC };

// The program on the services: sets up the text screen, runs the viewer until
// the space bar (or a closed window) and leaves the screen cleared in grey on
// black.
void show_instructions(Services& services, Leave leave = Leave::SPACE);

// The program's entry, for its own main() and for the launcher, which runs it
// in the same window as the other programs. Returns the exit status.
int run_howto(Services& services, Leave leave = Leave::SPACE);

}  // namespace vortan::howto
