// The entry of the game program for main() and the launcher.
#pragma once

#include <string_view>

#include "game/game.hpp"

namespace vortan::game {

// True when the command line (already upper-cased, leading blanks removed)
// starts with the launcher's start token.
bool start_token_accepted(std::string_view command_line);

// The start-up of main_program up to the main loop: the generator seeded,
// the defaults, the token check, the pictures, the start files, the intro and
// the first level. False when the token was refused (after its message).
bool start_game(Game& g);

// The body of the program: main_program on a new game, ending through
// quit_game when the window is closed. Throws ProgramEnd and ServiceError like
// any program body; run_game wraps it in run_program for the exit status.
void play_game(Services& services, Build build);

}  // namespace vortan::game
