#include "game/hazards/damage.hpp"

#include "game/hazards/death.hpp"

namespace vortan::game {

namespace {

inline constexpr double FIELD_REDRAW_SECONDS = 2;

// The clock as the game keeps it, a single-precision real. Both readings of a
// comparison go through this, so a later reading is never below an earlier one.
float clock_now(Game& g) { return static_cast<float>(g.services.clock_seconds()); }

}  // namespace

void hit_player(Game& g, float amount) {
  GameState& st = g.state;
  Services& services = g.services;
  if (st.sound_on == 1) services.play_tone(500, 0.5);
  st.health -= amount;
  if (st.health >= 0) {
    // Zero still counts as alive: the bar is then the single column x = 100.
    services.fill_box(100, 0, 200, 8, 0);
    services.draw_box(100, 0, 200, 8, COLOUR_BORDER);
    services.fill_box(100, 0, 100 + st.health, 8, COLOUR_BORDER);
    return;
  }
  lose_life(g);
}

void redraw_force_fields(Game& g) {
  GameState& st = g.state;
  for (std::size_t f = 1; f <= st.force_field_count && f <= MAX_FORCE_FIELDS; ++f) {
    const ForceField& field = st.force_fields[f];
    if (field.on == 1) {
      g.services.draw_line(field.x1, field.y1, field.x2, field.y2, COLOUR_FORCE_FIELD);
    }
  }
  st.field_redraw_time = clock_now(g);
}

void refresh_force_fields(Game& g) {
  // The difference allows for midnight, so the interval simply restarts there.
  if (clock_difference(clock_now(g), g.state.field_redraw_time) >= FIELD_REDRAW_SECONDS) {
    redraw_force_fields(g);
  }
}

}  // namespace vortan::game
