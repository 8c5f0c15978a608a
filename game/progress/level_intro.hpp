// The level intro screen and the level codes.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void show_level_intro(Game& g);

}  // namespace vortan::game
