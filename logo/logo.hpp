// LOGOSHOW, the maker's logo animation: static, a green scan line that sweeps
// a speckle into the name "Mol-Dravo", the word "Software" unfolding under it,
// a fade and the static again. A key ends it at the next pause.
#pragma once

#include "vortan/services.hpp"

namespace vortan::logo {

// The whole program as a body for run_program / program_main. Ends by
// returning, or by throwing ProgramEnd when a key is pressed; a closed window
// takes the key's way out (back on a cleared text screen).
void logo_program(Services& services);

// Runs the program on `services` and returns its exit status (0 on every
// normal path). The launcher calls this; main() runs logo_program through
// program_main.
int run_logo(Services& services);

}  // namespace vortan::logo
