// The rules of one step of the player on the map that the screen is: where
// the screen's edges stop it, and what the pixels ahead of it hold. The
// player's movement, the level loader's check of a start and the tools that
// walk levels all use these.
#pragma once

#include "game/core/game_state.hpp"

namespace vortan::game {

// What a step from (x, y) meets: the first of the eight pixels just beyond
// the player's leading edge (left to right along a row, top to bottom along
// a column) that holds a wall, guard box, exit, terminal or force field
// colour, and where it lies; colour 0 when the step is free.
// The colours the probe acts on: wall, guard box, exit, terminal, field.
constexpr bool meets_the_mover(int colour) {
  return colour == COLOUR_WALL || colour == COLOUR_GUARD_BOX || colour == COLOUR_EXIT || colour == COLOUR_TERMINAL ||
         colour == COLOUR_FORCE_FIELD;
}
struct StepProbe {
  int colour = 0;
  float x = 0, y = 0;
};
// The probe over any reader of screen pixels (x, y) -> colour, -1 off
// the screen: a tool that walks many places reads its own copy of a screen.
template <typename ReadPixel>
StepProbe probe_step_with(const ReadPixel& read_pixel, float x, float y, int direction) {
  // The eight pixels just beyond the leading edge: the first at (x + dx,
  // y + dy), the others one pixel further along the edge each.
  const float dx = direction == DIR_LEFT ? -1.0f : direction == DIR_RIGHT ? 8.0f : 0.0f;
  const float dy = direction == DIR_UP ? -1.0f : direction == DIR_DOWN ? 8.0f : 0.0f;
  const bool along_row = direction == DIR_UP || direction == DIR_DOWN;
  for (int i = 0; i < 8; ++i) {
    const float probe_x = x + dx + (along_row ? static_cast<float>(i) : 0.0f);
    const float probe_y = y + dy + (along_row ? 0.0f : static_cast<float>(i));
    const int colour = read_pixel(probe_x, probe_y);
    if (meets_the_mover(colour)) return {colour, probe_x, probe_y};
  }
  return {};
}
// True when the screen's edge refuses a step from (x, y) before anything is
// probed. The edges stop the player only at the exact positions it reaches
// from inside the playfield: up and the sides test equality, down tests the
// bottom edge.
constexpr bool step_refused(float x, float y, int direction) {
  switch (direction) {
    case DIR_UP: return y - 1 == 10;
    case DIR_DOWN: return y + 9 >= 200;
    case DIR_LEFT: return x - 1 == -1;
    case DIR_RIGHT: return x + 9 == 321;
    default: return true;
  }
}
}  // namespace vortan::game
