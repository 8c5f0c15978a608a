// The level exit: the code question, the next level or a restart.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void clear_status_band(Game& g);
void level_exit(Game& g);

}  // namespace vortan::game
