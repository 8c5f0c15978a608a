// The stroke language the title is drawn in: a string of pen commands, read
// left to right.
//
//   U n, D n, L n, R n   move n units up, down, left, right
//   E n, F n, G n, H n   move n units diagonally up-right, down-right,
//                        down-left, up-left (n on each axis)
//   M x,y                move to pixel (x, y); with a signed x ("+3" or "-3")
//                        both numbers are offsets in units
//   B                    the next move does not draw
//   N                    the next move draws, then the pen returns
//   C n                  draw colour n (0..255)
//   S n                  scale n (1..255): a unit is n / 4 pixels
//
// Blanks and tabs are skipped anywhere, letters may be of either case, and a
// missing number is 1. Each move and each axis is scaled on its own and
// truncated toward zero; an absolute M is not scaled. Lines are clipped to the
// screen while the pen itself may wander off it (a drawn line that reaches
// beyond +-32767 is refused by the drawing services). Numbers above 32767 and
// anything else in a string are an "Illegal function call".
#pragma once

#include <cstdint>
#include <string_view>

#include "vortan/services.hpp"

namespace vortan::title {

struct PenState {
  std::int64_t x = 0;  // the current point in pixels, possibly off the screen
  std::int64_t y = 0;
  int colour = 15;
  int scale = 0;              // 0 while no S was given: a unit is one pixel
  bool pen_up = false;        // "B": the next move does not draw
  bool return_after = false;  // "N": the next move returns to its start
};

// Runs `strokes` on the graphics screen, starting from and updating `pen`.
void draw_strokes(Services& services, PenState& pen, std::string_view strokes);

}  // namespace vortan::title
