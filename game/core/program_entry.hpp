// The entry of the game program, for main(), the launcher, the tests and the
// tools: the start token, the start-up, and the whole program in either
// build.
#pragma once

#include <string_view>

#include "game/game.hpp"

namespace vortan::game {

// The launcher's start token, at the start of the game's command line.
inline constexpr std::string_view START_TOKEN = "/V7R4TN1GO";
inline constexpr std::string_view WRONG_TOKEN_MESSAGE = "Plese run VORTAN.BAT";

// True when the command line (already upper-cased, leading blanks removed)
// starts with the launcher's start token.
bool start_token_accepted(std::string_view command_line);

// The start-up of main_program up to the main loop: the generator seeded,
// the defaults, the token check, the pictures, the start files, the intro and
// the first level. False when the token was refused (after its message).
bool start_game(Game& g);

// The process entry: token check, defaults, sprites, start files, first level,
// then the main loop. Ends by throwing ProgramEnd (through quit_game), or
// returns after the token message.
void main_program(Game& g);

// The body of the program: main_program on a new game, ending through
// quit_game when the window is closed. Throws ProgramEnd and ServiceError like
// any program body; run_game wraps it in run_program for the exit status.
// `start_files_read` is called once the start files are read, or cannot be
// (Game::start_files_read).
void play_game(Services& services, Build build, const LevelSet& levels = {},
               const std::function<void()>& start_files_read = {});

// The whole program on the services, for the launcher: play_game in
// run_program. Returns the exit status.
int run_game(Services& services, Build build, const LevelSet& levels = {},
             const std::function<void()>& start_files_read = {});

}  // namespace vortan::game
