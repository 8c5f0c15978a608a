// Set-ups of the play tests: the solid test pictures, and hazards placed as
// the level loader would place them. Each test picture is a solid rectangle
// of its own colour (terminals in colour 5, the pass in colour 33), so a test
// can tell from a pixel which picture covers it.
#pragma once

#include <utility>
#include <vector>

#include "game/core/game_state.hpp"

namespace vortan::game::testing {

class GameRig;

// Colour of each test picture: 100 + its place in the sprite table, except
// the pictures whose colour has a meaning.
int sprite_colour(Sprite s);
void fill_test_sprites(GameState& state);

// The level's start, where a death puts the player back.
void set_start(GameState& state, float x, float y, float dir);

// A game standing at the exit of `level` with the code "ABCD", three lives,
// full health and no delays, on the empty levels `level` and `level` + 1, with
// the test pictures (not drawn).
void stand_at_exit(GameRig& rig, float sound_on = 1, int level = 5);

// A laser cannon as a level record gives it: starting at (x, y), its track
// running to (end_x, end_y).
struct CannonSpec {
  int x = 0, y = 0;
  int facing = DIR_UP;
  int move_dir = DIR_RIGHT;
  int moving = 1;
  int end_x = 0, end_y = 0;
};
// Sets cannon i as the level loader would and draws it; cannon_count becomes
// at least i.
void add_cannon(GameRig& rig, int i, const CannonSpec& spec);
// Cannon i's shot in flight at (x, y), heading `dir` (not drawn).
void set_cannon_shot(GameState& state, int i, int x, int y, int dir);
// Quad cannon q on waypoint 1 of `route`, heading for waypoint 2; quad_count
// becomes q.
void add_quad(GameRig& rig, int q, const std::vector<std::pair<int, int>>& route, int move_dir, int moving = 1);

}  // namespace vortan::game::testing
