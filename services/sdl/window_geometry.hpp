// Where the screen picture goes in the window: as large as fits, centred with
// black bars (letterboxed), with the pixel shape the settings ask for.
//   FOUR_BY_THREE  pixels 1.2 times taller than wide, as on a 4:3 monitor
//   SQUARE_PIXELS  pixels as square as the output's
//   INTEGER_5X6    every pixel a whole w x h block with h = round(1.2 w)
//                  (5 x 6 at w = 5), so all pixels are exactly alike
// integer_scaling makes every picture pixel the same whole block of screen
// pixels: the tallest block that fits, as wide as comes nearest to the pixel
// shape (3 x 4 at 1280 x 960 for 4:3, 5 x 6 from 1600 x 1200 on), whenever at
// least a 1 x 1 block fits.
#pragma once

#include "vortan/backend.hpp"

namespace vortan::sdl {

struct Rectangle {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

Rectangle picture_rectangle(int output_width, int output_height, int picture_width, int picture_height,
                            const WindowSettings& settings);

struct Size {
  int width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The window's first size for the 320 x 200 screen: settings.scale times the
// base picture, or with scale 0 the largest whole multiple that fits in
// nine tenths of the usable desktop (at least 1).
Size initial_window_size(const WindowSettings& settings, int usable_width, int usable_height);

}  // namespace vortan::sdl
