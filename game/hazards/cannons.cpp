#include "game/hazards/cannons.hpp"

#include <cstdint>

#include "game/hazards/damage.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

namespace {

inline constexpr int SHOT_DAMAGE = 10;

void draw_sprite(Game& g, double x, double y, Sprite image) {
  g.services.draw_image(x, y, g.state.sprite(image), DrawMode::XOR);
}

// The patrol step of each travel direction: the erase box is the size of the
// image the cannon shows on that axis, and the image is redrawn only when the
// facing belongs to the axis.
struct PatrolRow {
  int dx, dy;            // the step
  int reverse;           // the direction after a turn
  int erase_w, erase_h;  // erase box from (x, y) to (x + erase_w, y + erase_h)
  int facing_a;
  Sprite image_a;
  int facing_b;
  Sprite image_b;
};

constexpr PatrolRow PATROL[5] = {
    {0, 0, 0, 0, 0, 0, Sprite::LUP, 0, Sprite::LUP},
    {0, -1, DIR_DOWN, 7, 10, DIR_LEFT, Sprite::LLT, DIR_RIGHT, Sprite::LRT},
    {0, 1, DIR_UP, 7, 10, DIR_LEFT, Sprite::LLT, DIR_RIGHT, Sprite::LRT},
    {-1, 0, DIR_RIGHT, 10, 7, DIR_UP, Sprite::LUP, DIR_DOWN, Sprite::LDN},
    {1, 0, DIR_LEFT, 10, 7, DIR_UP, Sprite::LUP, DIR_DOWN, Sprite::LDN},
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
  const int x = c.x, y = c.y;
  c.x = static_cast<std::int16_t>(ahead_x);
  c.y = static_cast<std::int16_t>(ahead_y);
  // The erase box, then the image of the facing if it belongs to the axis
  // (the two facings of a row differ): one call when both are drawn.
  if (c.facing == row.facing_a || c.facing == row.facing_b) {
    g.services.erase_and_draw_image(x, y, x + row.erase_w, y + row.erase_h, c.x, c.y,
                                    g.state.sprite(c.facing == row.facing_a ? row.image_a : row.image_b),
                                    DrawMode::XOR);
  } else {
    g.services.fill_box(x, y, x + row.erase_w, y + row.erase_h, 0);
  }
}

// A cannon watches its column (facing up or down) or its row (left or
// right); the comparisons are strict.
void fire_check(Game& g, Cannon& c) {
  const GameState& st = g.state;
  int anchor_x = 0, anchor_y = 0;
  Sprite image = Sprite::LV;
  switch (c.facing) {
    case DIR_UP:
    case DIR_DOWN:
      if (!(c.x - 1 < st.player_x && st.player_x < c.x + 12)) return;
      anchor_x = c.x + 5;
      anchor_y = c.facing == DIR_UP ? c.y : c.y + 2;
      image = Sprite::LV;
      break;
    case DIR_LEFT:
    case DIR_RIGHT:
      if (!(c.y - 1 < st.player_y && st.player_y < c.y + 12)) return;
      anchor_x = c.facing == DIR_LEFT ? c.x + 1 : c.x + 2;
      anchor_y = c.y + 5;
      image = Sprite::LASER;
      break;
    default: return;
  }
  c.shot_dir = c.facing;
  c.shot_x = static_cast<std::int16_t>(anchor_x);
  c.shot_y = static_cast<std::int16_t>(anchor_y);
  draw_sprite(g, anchor_x, anchor_y, image);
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

bool shot_hits_player(const GameState& st, float sx, float sy, int dir) {
  const float px = st.player_x;
  const float py = st.player_y;
  // Up and left shots test their own leading pixel; down and right shots the
  // pixel just beyond their leading end.
  const float hx = dir == DIR_RIGHT ? sx + 5 : sx;
  const float hy = dir == DIR_DOWN ? sy + 5 : sy;
  return px <= hx && hx < px + 8 && py <= hy && hy < py + 8;
}

}  // namespace

bool shot_step(Game& g, float& shot_x, float& shot_y, float shot_dir) {
  Services& services = g.services;
  int dir = 0;
  if (shot_dir == DIR_UP) dir = DIR_UP;
  else if (shot_dir == DIR_DOWN) dir = DIR_DOWN;
  else if (shot_dir == DIR_LEFT) dir = DIR_LEFT;
  else if (shot_dir == DIR_RIGHT) dir = DIR_RIGHT;
  else return false;
  const bool vertical = dir == DIR_UP || dir == DIR_DOWN;

  if (shot_hits_player(g.state, shot_x, shot_y, dir)) {
    // A death inside the hit runs to its end first; the shot then ends where
    // it is.
    hit_player(g, SHOT_DAMAGE);
    erase_shot(services, shot_x, shot_y, vertical);
    return false;
  }

  float ahead_x = shot_x, ahead_y = shot_y, step_x = 0, step_y = 0;
  switch (dir) {
    case DIR_UP:
      ahead_y = shot_y - 1;
      step_y = -1;
      break;
    case DIR_DOWN:
      ahead_y = shot_y + 5;
      step_y = 1;
      break;
    case DIR_LEFT:
      ahead_x = shot_x - 1;
      step_x = -1;
      break;
    default:
      ahead_x = shot_x + 5;
      step_x = 1;
      break;
  }
  const int colour = services.read_pixel(ahead_x, ahead_y);
  if (colour != 0 && colour != COLOUR_FORCE_FIELD) {
    erase_shot(services, shot_x, shot_y, vertical);
    return false;
  }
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
