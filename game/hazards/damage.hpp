// Damage to the player and the force fields.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

// What a hit costs: a shot of a cannon or a quad, a touch of a force field.
inline constexpr float SHOT_DAMAGE = 10;
inline constexpr float FIELD_DAMAGE = 30;
// Health is a percentage; below 0 the player dies.
inline constexpr float FULL_HEALTH = 100;

// Every loss of health goes through here; may run the death sequence.
void hit_player(Game& g, float amount);
void redraw_force_fields(Game& g);
void refresh_force_fields(Game& g);

}  // namespace vortan::game
