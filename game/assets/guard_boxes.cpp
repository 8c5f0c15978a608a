// Guard boxes: the colour-28 outline round a cannon or quad cannon that
// stands still, which the player cannot cross.
#include <cstddef>

#include "game/assets/level_loader.hpp"
#include "game/core/switch_sweeps.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

void draw_guard_box(Game& g, double index, double colour, GuardBoxKind kind) {
  Services& s = g.services;
  const int i = round_to_int(index);
  if (kind == GuardBoxKind::CANNON && i >= 0 && i <= MAX_CANNONS) {
    const Cannon& c = g.state.cannons[static_cast<std::size_t>(i)];
    // The box follows the travel direction, not the way the cannon points.
    if (c.move_dir == DIR_UP || c.move_dir == DIR_DOWN) {
      s.draw_box(c.x, c.y, c.x + 7, c.y + 10, colour);
    } else if (c.move_dir == DIR_LEFT || c.move_dir == DIR_RIGHT) {
      s.draw_box(c.x, c.y, c.x + 11, c.y + 7, colour);
    }
  } else if (kind == GuardBoxKind::QUAD && i >= 0 && i <= MAX_QUADS) {
    const QuadCannon& q = g.state.quad_cannons[static_cast<std::size_t>(i)];
    s.draw_box(q.x, q.y, q.x + 5, q.y + 5, colour);
  }
}

void mark_stationary_hazards(Game& g) {
  Services& s = g.services;
  GameState& st = g.state;
  for (int i = 1; i <= st.cannon_count; ++i) {
    if (st.cannons[static_cast<std::size_t>(i)].moving != 0) continue;
    draw_guard_box(g, i, COLOUR_GUARD_BOX, GuardBoxKind::CANNON);
    if (st.sound_on == 1) play_sweep(s, CANNON_OFF_SWEEP);
  }
  // Quads without a record of their own keep their zeroed entry and are
  // boxed where it puts them.
  for (int q = 1; q <= st.quad_count; ++q) {
    if (st.quad_cannons[static_cast<std::size_t>(q)].moving != 0) continue;
    draw_guard_box(g, q, COLOUR_GUARD_BOX, GuardBoxKind::QUAD);
    if (st.sound_on == 1) play_sweep(s, QUAD_OFF_SWEEP);
  }
}

}  // namespace vortan::game
