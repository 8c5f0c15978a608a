// The steps of the logo animation, in the order the program plays them.
#pragma once

#include "logo/logo_random.hpp"
#include "logo/pixel_grid.hpp"
#include "vortan/services.hpp"

namespace vortan::logo {

// Palette indexes of the standard VGA palette the animation draws with.
inline constexpr int COLOUR_BLACK = 0;
inline constexpr int COLOUR_SCAN = 2;   // green (0, 42, 0); faded at the end
inline constexpr int COLOUR_BROWN = 6;  // (42, 21, 0): speckle, name and word
inline constexpr int COLOUR_WHITE = 15;

inline constexpr int SPECKLE_DOTS = 80;
inline constexpr int STATIC_DOTS = 50;
inline constexpr int LINE_X = 40;  // where the scan line stands
inline constexpr int SWEEP_END_X = 280;
inline constexpr int NAME_LEFT = 120;    // the name covers x 120..190
inline constexpr int NAME_TOP = 96;      // and y 96..102
inline constexpr int WORD_CENTRE = 155;  // "Software" opens from here
inline constexpr int WORD_TOP = 109;     // and covers y 109..115
inline constexpr int BAR_TOP = 110;      // the unfolding bars: y 110..117
inline constexpr int BAR_BOTTOM = 117;

inline constexpr const char* MAKER_NAME = "Mol-Dravo";
inline constexpr const char* MAKER_WORD = "Software";

struct LogoGrids {
  PixelGrid noise_grid;
  PixelGrid name_grid;
  PixelGrid word_grid;
};

// Draws the speckle, the name and the word in turn at the top-left corner of
// the screen, captures each into its grid and wipes it again.
LogoGrids capture_logo_grids(Services& services, LogoRandom& random);

// Three bursts of 50 white dots, then three white bands across the screen,
// each shown for 0.08 s.
void flash_static(Services& services, LogoRandom& random);

// The scan line grows at x = 40 from both edges until it meets at y = 100.
void grow_line(Services& services);
// The line sweeps to x = 280, laying the speckle down under x 120..190.
void sweep_right(Services& services, const PixelGrid& noise_grid);
// The line sweeps back to x = 40, turning the speckle into the name; the
// line at x = 40 stays standing.
void sweep_left(Services& services, const PixelGrid& name_grid);
// The standing line is erased from both ends inwards.
void shrink_line(Services& services);
// Two bars open from x = 155, laying "Software" down between them.
void unfold_word(Services& services, const PixelGrid& word_grid);
// The bars move on outwards while palette entry 2 dims from green 32 to 0.
void fade_out(Services& services);

// The whole animation from the graphics screen to the last static.
void play_logo(Services& services);

}  // namespace vortan::logo
