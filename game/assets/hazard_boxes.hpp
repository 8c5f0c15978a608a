// The boxes a hazard's steps draw and clear round it: the guard box of a
// hazard that stands still, and the box a patrol or travel step clears at
// the place it leaves.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

// A box of pixels from (x1, y1) to (x2, y2), corners included; empty when
// x2 < x1.
struct PixelBox {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool empty() const { return x2 < x1 || y2 < y1; }
};

// The guard box round a cannon at (x, y): it follows the travel direction,
// not the way the cannon points; none for a direction of none of 1 to 4.
PixelBox cannon_guard_box(const Cannon& c, int x, int y);
// The guard box round a quad cannon at (x, y).
PixelBox quad_guard_box(int x, int y);
// The box a cannon's patrol step clears at the place (x, y) it leaves: the
// size of the image it shows on its travel axis.
PixelBox cannon_erase_box(const Cannon& c, int x, int y);
// The box a quad's travel step clears at the place (x, y) it leaves.
PixelBox quad_erase_box(int x, int y);

}  // namespace vortan::game
