// Player movement and collision by screen colour.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

// One pixel in direction 1 up, 2 down, 3 left, 4 right, unless blocked.
void move_player(Game& g, int direction);
// Draws the player facing `facing`, advancing the walk animation.
void draw_player(Game& g, double facing);

}  // namespace vortan::game
