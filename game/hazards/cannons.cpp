#include "game/hazards/cannons.hpp"

#include <cstdint>

#include "game/assets/hazard_boxes.hpp"
#include "game/hazards/damage.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

namespace {

void draw_sprite(Game& g, double x, double y, Sprite image) {
  g.services.draw_image(x, y, g.state.sprite(image), DrawMode::XOR);
}

// The patrol step of each travel direction: the erase box (cannon_erase_box)
// is the size of the image the cannon shows on that axis, and the image is
// redrawn only when the facing belongs to the axis.
struct PatrolRow {
  int dx, dy;   // the step
  int reverse;  // the direction after a turn
  int facing_a;
  Sprite image_a;
  int facing_b;
  Sprite image_b;
};

constexpr PatrolRow PATROL[5] = {
    {0, 0, 0, 0, Sprite::LUP, 0, Sprite::LUP},
    {0, -1, DIR_DOWN, DIR_LEFT, Sprite::LLT, DIR_RIGHT, Sprite::LRT},
    {0, 1, DIR_UP, DIR_LEFT, Sprite::LLT, DIR_RIGHT, Sprite::LRT},
    {-1, 0, DIR_RIGHT, DIR_UP, Sprite::LUP, DIR_DOWN, Sprite::LDN},
    {1, 0, DIR_LEFT, DIR_UP, Sprite::LUP, DIR_DOWN, Sprite::LDN},
};

// One pixel along the track, or a turn (and no move) when the next pixel is
// one of the track ends.
void patrol_step(Game& g, Cannon& c) {
  if (c.move_dir < DIR_UP || c.move_dir > DIR_RIGHT) return;
  const PatrolRow& row = PATROL[c.move_dir];
  const int ahead_x = c.x + row.dx;
  const int ahead_y = c.y + row.dy;
  const bool turn =
      row.dx != 0 ? ahead_x == c.track_x1 || ahead_x == c.track_x2 : ahead_y == c.track_y1 || ahead_y == c.track_y2;
  if (turn) {
    c.move_dir = static_cast<std::int16_t>(row.reverse);
    return;
  }
  const PixelBox erase = cannon_erase_box(c, c.x, c.y);
  c.x = static_cast<std::int16_t>(ahead_x);
  c.y = static_cast<std::int16_t>(ahead_y);
  // The erase box, then the image of the facing if it belongs to the axis
  // (the two facings of a row differ): one call when both are drawn.
  if (c.facing == row.facing_a || c.facing == row.facing_b) {
    g.services.erase_and_draw_image(erase.x1, erase.y1, erase.x2, erase.y2, c.x, c.y,
                                    g.state.sprite(c.facing == row.facing_a ? row.image_a : row.image_b),
                                    DrawMode::XOR);
  } else {
    g.services.fill_box(erase.x1, erase.y1, erase.x2, erase.y2, 0);
  }
}

void fire_check(Game& g, Cannon& c) {
  if (!cannon_sees_player(c, g.state.player_x, g.state.player_y)) return;
  const ShotStart shot = cannon_shot_start(c);
  c.shot_dir = static_cast<std::int16_t>(shot.direction);
  c.shot_x = static_cast<std::int16_t>(shot.x);
  c.shot_y = static_cast<std::int16_t>(shot.y);
  draw_sprite(g, shot.x, shot.y, shot.image);
  c.shot_live = 1;
}

// Erases a shot at its anchor: five pixels down or right of it.
void erase_shot(Services& services, float sx, float sy, bool vertical) {
  if (vertical) {
    services.draw_line(sx, sy, sx, sy + 4, 0);
  } else {
    services.draw_line(sx + 4, sy, sx, sy, 0);
  }
}

}  // namespace

bool cannon_sees_player(const Cannon& c, float player_x, float player_y) {
  switch (c.facing) {
    case DIR_UP:
    case DIR_DOWN: return c.x - 1 < player_x && player_x < c.x + 12;
    case DIR_LEFT:
    case DIR_RIGHT: return c.y - 1 < player_y && player_y < c.y + 12;
    default: return false;
  }
}

ShotStart cannon_shot_start(const Cannon& c) {
  switch (c.facing) {
    case DIR_UP: return {DIR_UP, c.x + 5, c.y, Sprite::LV};
    case DIR_DOWN: return {DIR_DOWN, c.x + 5, c.y + 2, Sprite::LV};
    case DIR_LEFT: return {DIR_LEFT, c.x + 1, c.y + 5, Sprite::LASER};
    case DIR_RIGHT: return {DIR_RIGHT, c.x + 2, c.y + 5, Sprite::LASER};
    default: return {};
  }
}

bool quad_sees_player(const QuadCannon& quad, int direction, float player_x, float player_y) {
  if (direction == DIR_UP || direction == DIR_DOWN) return quad.x < player_x && player_x < quad.x + 5;
  return quad.y < player_y && player_y < quad.y + 5;
}

ShotStart quad_shot_start(const QuadCannon& quad, int direction) {
  switch (direction) {
    case DIR_UP: return {DIR_UP, quad.x + 2, quad.y - 5, Sprite::LV};
    case DIR_DOWN: return {DIR_DOWN, quad.x + 2, quad.y + 4, Sprite::LV};
    case DIR_LEFT: return {DIR_LEFT, quad.x - 4, quad.y + 2, Sprite::LASER};
    case DIR_RIGHT: return {DIR_RIGHT, quad.x + 4, quad.y + 2, Sprite::LASER};
    default: return {};
  }
}

ShotPixel shot_hit_pixel(float shot_x, float shot_y, int direction) {
  // Up and left shots test their own leading pixel; down and right shots the
  // pixel just beyond their leading end.
  return {direction == DIR_RIGHT ? shot_x + 5 : shot_x, direction == DIR_DOWN ? shot_y + 5 : shot_y};
}

ShotPixel shot_pixel_ahead(float shot_x, float shot_y, int direction) {
  switch (direction) {
    case DIR_UP: return {shot_x, shot_y - 1};
    case DIR_DOWN: return {shot_x, shot_y + 5};
    case DIR_LEFT: return {shot_x - 1, shot_y};
    default: return {shot_x + 5, shot_y};
  }
}

bool shot_hits_player(float shot_x, float shot_y, int direction, float player_x, float player_y) {
  const ShotPixel hit = shot_hit_pixel(shot_x, shot_y, direction);
  return player_x <= hit.x && hit.x < player_x + 8 && player_y <= hit.y && hit.y < player_y + 8;
}

bool shot_step(Game& g, float& shot_x, float& shot_y, float shot_dir) {
  Services& services = g.services;
  int dir = 0;
  if (shot_dir == DIR_UP) dir = DIR_UP;
  else if (shot_dir == DIR_DOWN) dir = DIR_DOWN;
  else if (shot_dir == DIR_LEFT) dir = DIR_LEFT;
  else if (shot_dir == DIR_RIGHT) dir = DIR_RIGHT;
  else return false;
  const bool vertical = dir == DIR_UP || dir == DIR_DOWN;

  if (shot_hits_player(shot_x, shot_y, dir, g.state.player_x, g.state.player_y)) {
    // A death inside the hit runs to its end first; the shot then ends where
    // it is.
    hit_player(g, SHOT_DAMAGE);
    erase_shot(services, shot_x, shot_y, vertical);
    return false;
  }

  const ShotPixel ahead = shot_pixel_ahead(shot_x, shot_y, dir);
  if (!shot_moves_into(services.read_pixel(ahead.x, ahead.y))) {
    erase_shot(services, shot_x, shot_y, vertical);
    return false;
  }
  const float step_x = dir == DIR_LEFT ? -1.0f : dir == DIR_RIGHT ? 1.0f : 0.0f;
  const float step_y = dir == DIR_UP ? -1.0f : dir == DIR_DOWN ? 1.0f : 0.0f;
  // The erase line of five pixels is the box of the same pixels: erased and
  // drawn a pixel on in one call.
  const float from_x = shot_x, from_y = shot_y;
  shot_x += step_x;
  shot_y += step_y;
  services.erase_and_draw_image(from_x, from_y, vertical ? from_x : from_x + 4, vertical ? from_y + 4 : from_y, shot_x,
                                shot_y, g.state.sprite(vertical ? Sprite::LV : Sprite::LASER), DrawMode::XOR);
  return true;
}

void update_cannons(Game& g) {
  GameState& st = g.state;
  for (std::size_t i = 1; i <= st.cannon_count && i <= MAX_CANNONS; ++i) {
    Cannon& c = st.cannons[i];
    if (c.moving != 0) patrol_step(g, c);
    if (c.shot_live == 0) fire_check(g, c);
    if (c.shot_live == 1) {
      float sx = c.shot_x;
      float sy = c.shot_y;
      const bool flying = shot_step(g, sx, sy, c.shot_dir);
      c.shot_x = static_cast<std::int16_t>(round_to_int(sx));
      c.shot_y = static_cast<std::int16_t>(round_to_int(sy));
      if (!flying) c.shot_live = 0;
    }
  }
}

}  // namespace vortan::game
