// Death, lives and game over.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void lose_life(Game& g);
[[noreturn]] void game_over(Game& g);

}  // namespace vortan::game
