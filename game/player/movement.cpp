#include "game/player/movement.hpp"

#include "game/hazards/damage.hpp"
#include "game/player/cards.hpp"
#include "game/player/terminals.hpp"
#include "game/progress/level_exit.hpp"

namespace vortan::game {

namespace {

// The eight pixels just beyond the leading edge of the player box: the first
// at (x + first_dx, y + first_dy), the others one pixel further along the edge
// each, left to right along a row or top to bottom along a column.
struct MoveGeometry {
  float first_dx, first_dy;
  float along_dx, along_dy;
  float step_dx, step_dy;
};

constexpr MoveGeometry geometry_of(int direction) {
  switch (direction) {
    case DIR_UP: return {0, -1, 1, 0, 0, -1};
    case DIR_DOWN: return {0, 8, 1, 0, 0, 1};
    case DIR_LEFT: return {-1, 0, 0, 1, -1, 0};
    default: return {8, 0, 0, 1, 1, 0};
  }
}

// The screen edges stop the player only at the exact positions it reaches
// from inside the playfield: up and the sides test equality, down tests the
// bottom edge.
bool move_refused(const GameState& s, int direction) {
  switch (direction) {
    case DIR_UP: return s.player_y - 1 == 10;
    case DIR_DOWN: return s.player_y + 9 >= 200;
    case DIR_LEFT: return s.player_x - 1 == -1;
    case DIR_RIGHT: return s.player_x + 9 == 321;
    default: return true;
  }
}

enum class ProbeResult { FREE, BLOCKED, TERMINAL };

// Reads the eight pixels in order and acts on the first that has a meaning.
ProbeResult probe_edge(Game& g, int direction) {
  const MoveGeometry m = geometry_of(direction);
  const float x = g.state.player_x;
  const float y = g.state.player_y;
  for (int i = 0; i < 8; ++i) {
    const float probe_x = x + m.first_dx + m.along_dx * static_cast<float>(i);
    const float probe_y = y + m.first_dy + m.along_dy * static_cast<float>(i);
    switch (g.services.read_pixel(probe_x, probe_y)) {
      case COLOUR_WALL:
      case COLOUR_GUARD_BOX:
        return ProbeResult::BLOCKED;
      case COLOUR_EXIT:
        level_exit(g);
        return ProbeResult::BLOCKED;
      case COLOUR_TERMINAL:
        g.state.player_dir = static_cast<float>(direction);
        use_terminal(g, probe_x, probe_y);
        return ProbeResult::TERMINAL;
      case COLOUR_FORCE_FIELD:
        hit_player(g, 30);
        return ProbeResult::BLOCKED;
      default:
        break;
    }
  }
  return ProbeResult::FREE;
}

}  // namespace

void move_player(Game& g, int direction) {
  GameState& s = g.state;
  if (move_refused(s, direction)) return;
  const ProbeResult result = probe_edge(g, direction);
  if (result == ProbeResult::TERMINAL) return;
  if (result == ProbeResult::FREE) {
    pick_up_cards(g);
    g.services.fill_box(s.player_x, s.player_y, s.player_x + 7, s.player_y + 7, 0);
    const MoveGeometry m = geometry_of(direction);
    s.player_x += m.step_dx;
    s.player_y += m.step_dy;
  }
  // After a level exit or a death the position is the new one, but the
  // facing stays the direction of the move.
  s.player_dir = static_cast<float>(direction);
  draw_player(g, direction);
}

void draw_player(Game& g, double facing) {
  GameState& s = g.state;
  s.anim_counter += 1;
  if (s.anim_counter >= 20) {
    s.anim_frame = s.anim_frame == 1 ? 0 : 1;
    s.anim_counter = 0;
  }
  const bool first_frame = s.anim_frame == 0;
  Sprite image;
  if (facing == DIR_UP) {
    image = first_frame ? Sprite::UP1 : Sprite::UP2;
  } else if (facing == DIR_DOWN) {
    image = first_frame ? Sprite::DN1 : Sprite::DN2;
  } else if (facing == DIR_LEFT) {
    image = first_frame ? Sprite::LT1 : Sprite::LT2;
  } else if (facing == DIR_RIGHT) {
    image = first_frame ? Sprite::RT1 : Sprite::RT2;
  } else {
    return;
  }
  g.services.draw_image(s.player_x, s.player_y, s.sprite(image), DrawMode::COPY);
}

}  // namespace vortan::game
