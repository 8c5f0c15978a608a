// Start-up and the main loop of the game program.
#pragma once

#include <string_view>

#include "game/core/game_control.hpp"
#include "game/game.hpp"

namespace vortan::game {

// The launcher's start token, at the start of the game's command line.
inline constexpr std::string_view START_TOKEN = "/V7R4TN1GO";
inline constexpr std::string_view WRONG_TOKEN_MESSAGE = "Plese run VORTAN.BAT";
// The speed setting, read at start-up and written back at every end.
inline constexpr const char* SPEED_FILE = "speed.dat";
// Written completely before it takes the speed file's name.
inline constexpr const char* SPEED_FILE_TEMPORARY = "speed2.dat";

// The process entry: token check, defaults, sprites, start files, first level,
// then the main loop. Ends by throwing ProgramEnd (through quit_game), or
// returns after the token message.
void main_program(Game& g);
// Runs passes until quit_game ends the program.
[[noreturn]] void main_loop(Game& g);
void toggle_sound(Game& g);
void init_new_game(Game& g);

// The entry of the program for main() and the launcher: runs main_program on
// the services and ends through quit_game when the window is closed. Returns
// the exit status.
int run_game(Services& services, Build build);

}  // namespace vortan::game
