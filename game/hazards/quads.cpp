/*
 * Moves the quad cannons along their waypoint routes and runs their shots, at most one per
 * direction for each quad. In a pass a moving quad first travels one pixel or turns at a waypoint,
 * then shots start from its new place, and then its live shots step. The stepping is shared with
 * the laser cannons through shot_step, which may run the player's death before it returns.
 */
#include "game/hazards/quads.hpp"

#include "game/assets/hazard_boxes.hpp"
#include "game/hazards/cannons.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

namespace {

struct Waypoint {
  float x = 0, y = 0;
};

// Waypoint j of quad q; a waypoint index outside the table reads as (0, 0).
Waypoint waypoint(const GameState& st, std::size_t q, int j) {
  if (j < 0 || j > MAX_WAYPOINTS) return {};
  const std::size_t ji = static_cast<std::size_t>(j);
  return {st.quad_wp_x[q][ji], st.quad_wp_y[q][ji]};
}

// The quad stands on its target: pick the direction towards the next
// waypoint and advance the target. After the last waypoint the route goes on
// with waypoint 2; waypoint 1 is only the start.
void arrival_step(GameState& st, std::size_t q, QuadCannon& quad) {
  // With wp_count 4, a quad standing on waypoint 4 gets n = 5, which wraps to 2.
  float n = st.quad_target + 1;
  if (n > quad.wp_count) n = 2;
  const Waypoint next = waypoint(st, q, round_to_int(n));
  // Legs must run along one axis: if the next waypoint differs in both x and y, no branch matches
  // and the old direction stays.
  if (next.x == quad.x && next.y < quad.y) quad.move_dir = DIR_UP;
  else if (next.x == quad.x && next.y > quad.y) quad.move_dir = DIR_DOWN;
  else if (next.x < quad.x && next.y == quad.y) quad.move_dir = DIR_LEFT;
  else if (next.x > quad.x && next.y == quad.y) quad.move_dir = DIR_RIGHT;
  quad.next_wp = static_cast<std::int16_t>(quad.next_wp + 1);
  if (quad.next_wp > quad.wp_count) quad.next_wp = 2;
}

void travel_step(Game& g, std::size_t q, QuadCannon& quad) {
  GameState& st = g.state;
  // One field serves all quads, so it is set again here before arrival_step reads it.
  st.quad_target = quad.next_wp;
  const Waypoint target = waypoint(st, q, round_to_int(st.quad_target));
  // Arrival is recognised by exact equality only.
  if (quad.x == target.x && quad.y == target.y) {
    arrival_step(st, q, quad);
    return;
  }
  const int x = quad.x, y = quad.y;
  switch (quad.move_dir) {
    case DIR_UP: --quad.y; break;
    case DIR_DOWN: ++quad.y; break;
    case DIR_LEFT: --quad.x; break;
    case DIR_RIGHT: ++quad.x; break;
    default: break;
  }
  const PixelBox erase = quad_erase_box(x, y);
  g.services.erase_and_draw_image(erase.x1, erase.y1, erase.x2, erase.y2, quad.x, quad.y, st.sprite(Sprite::QUAD),
                                  DrawMode::XOR);
}

void fire_checks(Game& g, std::size_t q, const QuadCannon& quad) {
  GameState& st = g.state;
  for (int d = DIR_UP; d <= DIR_RIGHT; ++d) {
    const std::size_t di = static_cast<std::size_t>(d);
    // Up and down share one band: with quad.x at 50, a player at x = 52 sets off both, if neither
    // is in flight.
    if (st.quad_shot_on[q][di] != 0 || !quad_sees_player(quad, d, st.player_x, st.player_y)) continue;
    const ShotStart shot = quad_shot_start(quad, d);
    st.quad_shot_on[q][di] = 1;
    st.quad_shot_x[q][di] = static_cast<float>(shot.x);
    st.quad_shot_y[q][di] = static_cast<float>(shot.y);
    g.services.draw_image(st.quad_shot_x[q][di], st.quad_shot_y[q][di], st.sprite(shot.image), DrawMode::XOR);
  }
}

}  // namespace

void update_quads(Game& g) {
  GameState& st = g.state;
  for (std::size_t q = 1; q <= st.quad_count && q <= MAX_QUADS; ++q) {
    QuadCannon& quad = st.quad_cannons[q];
    if (quad.moving != 0) travel_step(g, q, quad);
    fire_checks(g, q, quad);
    for (int d = DIR_UP; d <= DIR_RIGHT; ++d) {
      const std::size_t di = static_cast<std::size_t>(d);
      // A shot started just above takes its first step in this same pass.
      if (st.quad_shot_on[q][di] != 1) continue;
      if (!shot_step(g, st.quad_shot_x[q][di], st.quad_shot_y[q][di], static_cast<float>(d))) {
        st.quad_shot_on[q][di] = 0;
      }
    }
  }
}

}  // namespace vortan::game
