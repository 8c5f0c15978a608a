// The steps of the title sequence.
#pragma once

#include "title/draw_strokes.hpp"
#include "vortan/services.hpp"

namespace vortan::title {

inline constexpr int TRAIL_COLOUR = 1;  // (0, 0, 42) at the start
inline constexpr int WORD_COLOUR = 2;   // (0, 42, 0)
inline constexpr int TEXT_COLOUR = 4;   // (42, 0, 0)
inline constexpr int ZOOM_FRAMES = 15;
// The last frame again, in the word colour over its trail copy.
inline constexpr int FINAL_FRAME_X = 10;
inline constexpr int FINAL_FRAME_Y = 70;

// Takes a waiting key, if any: the screen is cleared and the program ends
// (throws ProgramEnd{0}).
void quit_if_key(Services& services);

// Frame i of the zoom is drawn at (160 - 10 i, 100 - 2 i) at scale i.
int zoom_x(int frame);
int zoom_y(int frame);

// The 15 frames, each drawn green, held, and drawn again blue as the trail;
// then the last frame green again over its blue copy.
void zoom_title(Services& services, PenState& pen);
// The trail fades out while the text colour is readied for the credit.
void fade_trail(Services& services);
void show_credit(Services& services);
void fade_title_and_credit(Services& services);
void show_closing_line(Services& services);

// Everything after the token check.
void play_title(Services& services);

}  // namespace vortan::title
