// Laser cannons and the shots of cannons and quads.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void update_cannons(Game& g);
// Moves one shot by one pixel or ends it; false when it ended.
bool shot_step(Game& g, float& shot_x, float& shot_y, float shot_dir);

// A shot as a fire check starts it: its direction (0 for none), its anchor
// (the top pixel of a vertical shot, the left pixel of a horizontal one) and
// its image, five pixels long.
struct ShotStart {
  int direction = 0;
  int x = 0, y = 0;
  Sprite image = Sprite::LV;
};

// A cannon watches its column (facing up or down) or its row (left or
// right), at its place; the comparisons are strict.
bool cannon_sees_player(const Cannon& c, float player_x, float player_y);
// The shot the cannon fires from its place, in its facing.
ShotStart cannon_shot_start(const Cannon& c);
// A quad fires up and down when the player is in a narrow band of its
// column, left and right in a band of its row.
bool quad_sees_player(const QuadCannon& quad, int direction, float player_x, float player_y);
// The shot the quad fires from its place in direction 1 to 4.
ShotStart quad_shot_start(const QuadCannon& quad, int direction);

struct ShotPixel {
  float x = 0, y = 0;
};
// The pixel a shot's hit test looks at: the player is hit when his 8 x 8
// box holds it.
ShotPixel shot_hit_pixel(float shot_x, float shot_y, int direction);
bool shot_hits_player(float shot_x, float shot_y, int direction, float player_x, float player_y);
// The pixel a shot reads before it moves on, and whether a colour there
// lets it (empty floor and force fields do).
ShotPixel shot_pixel_ahead(float shot_x, float shot_y, int direction);
constexpr bool shot_moves_into(int colour) { return colour == 0 || colour == COLOUR_FORCE_FIELD; }

}  // namespace vortan::game
