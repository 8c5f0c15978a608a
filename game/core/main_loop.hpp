// The main loop of the game program and what runs beside it.
#pragma once

#include "game/core/game_control.hpp"
#include "game/game.hpp"

namespace vortan::game {

// Runs passes until quit_game ends the program.
[[noreturn]] void main_loop(Game& g);
void toggle_sound(Game& g);
void init_new_game(Game& g);

}  // namespace vortan::game
