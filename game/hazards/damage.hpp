// Damage to the player and the force fields.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

// Every loss of health goes through here; may run the death sequence.
void hit_player(Game& g, float amount);
void redraw_force_fields(Game& g);
void refresh_force_fields(Game& g);

}  // namespace vortan::game
