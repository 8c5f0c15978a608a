// Laser cannons and the shots of cannons and quads.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void update_cannons(Game& g);
// Moves one shot by one pixel or ends it; false when it ended.
bool shot_step(Game& g, float& shot_x, float& shot_y, float shot_dir);

}  // namespace vortan::game
