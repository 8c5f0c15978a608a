// Emptying the per-level tables between levels.
#include "game/core/game_state.hpp"

namespace vortan::game {

void reset_level_state(GameState& state) {
  // Every per-level table back to zero; held cards go with them, so a
  // completed level never carries its cards into the next one.
  state.card_x.fill(0);
  state.card_y.fill(0);
  state.card_held.fill(0);
  state.force_fields.fill(ForceField{});
  state.cannons.fill(Cannon{});
  state.term_field_count.fill(0);
  state.term_cannon_count.fill(0);
  state.term_quad_count.fill(0);
  for (auto& links : state.term_field_link) links.fill(0);
  for (auto& links : state.term_cannon_link) links.fill(0);
  for (auto& links : state.term_quad_link) links.fill(0);
  state.terminals.fill(Terminal{});
  state.quad_cannons.fill(QuadCannon{});
  for (auto& row : state.quad_wp_x) row.fill(0);
  for (auto& row : state.quad_wp_y) row.fill(0);
  for (auto& row : state.quad_shot_on) row.fill(0);
  for (auto& row : state.quad_shot_x) row.fill(0);
  for (auto& row : state.quad_shot_y) row.fill(0);

  state.force_field_count = 0;
  state.cannon_count = 0;
  state.terminal_count = 0;
  state.health = 100;
  state.quad_count = 0;
}

}  // namespace vortan::game
