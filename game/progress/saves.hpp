// Saved games in "GFX\SM.gfx".
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void save_game(Game& g);
void load_saved_game(Game& g, double slot);

}  // namespace vortan::game
