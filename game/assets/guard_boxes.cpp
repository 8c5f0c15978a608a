// Guard boxes: the colour-28 outline round a cannon or quad cannon that
// stands still, which the player cannot cross.
#include <cstddef>

#include "game/assets/hazard_boxes.hpp"
#include "game/assets/level_loader.hpp"
#include "game/core/switch_sweeps.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

// Both corners count, so a cannon at (50, 40) travelling up or down gets (50, 40) to (57, 50), 8
// pixels by 11.
PixelBox cannon_guard_box(const Cannon& c, int x, int y) {
  if (c.move_dir == DIR_UP || c.move_dir == DIR_DOWN) return {x, y, x + 7, y + 10};
  if (c.move_dir == DIR_LEFT || c.move_dir == DIR_RIGHT) return {x, y, x + 11, y + 7};
  return {};
}

PixelBox quad_guard_box(int x, int y) { return {x, y, x + 5, y + 5}; }

// Matches the guard box for vertical travel, but sideways it ends at x + 10, one column short of
// the guard box, so the two are not interchangeable.
PixelBox cannon_erase_box(const Cannon& c, int x, int y) {
  if (c.move_dir == DIR_UP || c.move_dir == DIR_DOWN) return {x, y, x + 7, y + 10};
  if (c.move_dir == DIR_LEFT || c.move_dir == DIR_RIGHT) return {x, y, x + 10, y + 7};
  return {};
}

PixelBox quad_erase_box(int x, int y) { return {x, y, x + 5, y + 5}; }

void draw_guard_box(Game& g, double index, double colour, GuardBoxKind kind) {
  const int i = round_to_int(index);
  PixelBox box;
  // An index outside the table leaves the box at its empty default, so nothing is read or drawn.
  if (kind == GuardBoxKind::CANNON && i >= 0 && i <= MAX_CANNONS) {
    const Cannon& c = g.state.cannons[static_cast<std::size_t>(i)];
    box = cannon_guard_box(c, c.x, c.y);
  } else if (kind == GuardBoxKind::QUAD && i >= 0 && i <= MAX_QUADS) {
    const QuadCannon& q = g.state.quad_cannons[static_cast<std::size_t>(i)];
    box = quad_guard_box(q.x, q.y);
  }
  // Without this test a cannon with no travel direction would be drawn as a box from (0, 0) to
  // (-1, -1).
  if (!box.empty()) g.services.draw_box(box.x1, box.y1, box.x2, box.y2, colour);
}

void mark_stationary_hazards(Game& g) {
  Services& s = g.services;
  GameState& st = g.state;
  for (int i = 1; i <= st.cannon_count; ++i) {
    if (st.cannons[static_cast<std::size_t>(i)].moving != 0) continue;
    draw_guard_box(g, i, COLOUR_GUARD_BOX, GuardBoxKind::CANNON);
    // Sounds for each stationary cannon, even one whose direction gives no box.
    if (st.sound_on == 1) play_sweep(s, CANNON_OFF_SWEEP);
  }
  // Quads without a record of their own keep their zeroed entry and are
  // boxed where it puts them.
  for (int q = 1; q <= st.quad_count; ++q) {
    // If quad 3 has the only record, the count is 3, and zeroed entries 1 and 2 are each boxed at
    // (0, 0) to (5, 5).
    if (st.quad_cannons[static_cast<std::size_t>(q)].moving != 0) continue;
    draw_guard_box(g, q, COLOUR_GUARD_BOX, GuardBoxKind::QUAD);
    if (st.sound_on == 1) play_sweep(s, QUAD_OFF_SWEEP);
  }
}

}  // namespace vortan::game
