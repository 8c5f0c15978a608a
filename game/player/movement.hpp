// Player movement and collision by screen colour.
#pragma once

#include "game/core/player_steps.hpp"
#include "game/game.hpp"

namespace vortan::game {

// One pixel in direction 1 up, 2 down, 3 left, 4 right, unless blocked.
void move_player(Game& g, int direction);

// What a step from (x, y) meets on the screen (probe_step_with over the
// services' pixels).
StepProbe probe_step(const Services& services, float x, float y, int direction);
// Draws the player facing `facing`, advancing the walk animation.
void draw_player(Game& g, double facing);

}  // namespace vortan::game
