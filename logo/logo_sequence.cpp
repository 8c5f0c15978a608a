#include "logo/logo_sequence.hpp"

#include "logo/frame_delay.hpp"

namespace vortan::logo {
namespace {

constexpr float STEP_SECONDS = 0.02f;    // one display refresh
constexpr float STATIC_SECONDS = 0.08f;  // five refreshes
constexpr int GROW_STEPS = 100;          // i = 0..100: the line meets at y = 100
constexpr int WORD_HALF = 31;            // "Software" opens i = 0..31 each way
constexpr int FADE_LAST = 64;

// The top-left area the grids are drawn in and wiped from.
void wipe_capture_area(Services& services) { services.fill_box(0, 0, 70, 6, COLOUR_BLACK); }

void print_at_top_left(Services& services, const char* text) {
  services.set_cursor(1, 1);
  services.set_text_colour(COLOUR_BROWN);
  services.print_text(text, Ending::NEWLINE);
}

void full_height_line(Services& services, int x, int colour) { services.draw_line(x, 0, x, SCREEN_HEIGHT - 1, colour); }

void bars(Services& services, int i, int colour) {
  services.draw_line(WORD_CENTRE - i, BAR_TOP, WORD_CENTRE - i, BAR_BOTTOM, colour);
  services.draw_line(WORD_CENTRE + i, BAR_TOP, WORD_CENTRE + i, BAR_BOTTOM, colour);
}

// Puts column x - 120 of the grid (speckle or name) under the line at x,
// inside x 120..190.
void lay_grid_column(Services& services, const PixelGrid& grid, int x) {
  if (x < NAME_LEFT || x > NAME_LEFT + GRID_MAX_COLUMNS - 1) return;
  for (int r = 0; r < GRID_ROWS; ++r) {
    services.set_pixel(x, NAME_TOP + r, grid.at(x - NAME_LEFT, r));
  }
}

// Sets the pixels of the line at x = 40 pairwise from the top and the bottom
// edge inwards, one pair a refresh, until they meet at y = 100. The first
// bottom pixel, y = 200, lies off the screen and is not drawn.
void line_from_both_edges(Services& services, int colour) {
  for (int i = 0; i <= GROW_STEPS; ++i) {
    services.set_pixel(LINE_X, i, colour);
    services.set_pixel(LINE_X, SCREEN_HEIGHT - i, colour);
    frame_delay(services, STEP_SECONDS);
  }
}

}  // namespace

LogoGrids capture_logo_grids(Services& services, LogoRandom& random) {
  LogoGrids grids;
  for (int dot = 0; dot < SPECKLE_DOTS; ++dot) {
    const int x = random.below(70);  // x is drawn before y
    const int y = random.below(6);
    services.set_pixel(x, y, COLOUR_BROWN);
  }
  capture_grid(services, grids.noise_grid, 71);
  wipe_capture_area(services);

  print_at_top_left(services, MAKER_NAME);
  capture_grid(services, grids.name_grid, 71);
  wipe_capture_area(services);

  print_at_top_left(services, MAKER_WORD);
  capture_grid(services, grids.word_grid, 63);
  wipe_capture_area(services);
  return grids;
}

void flash_static(Services& services, LogoRandom& random) {
  for (int burst = 0; burst < 3; ++burst) {
    for (int dot = 0; dot < STATIC_DOTS; ++dot) {
      const int x = random.below(SCREEN_WIDTH);
      const int y = random.below(SCREEN_HEIGHT);
      services.set_pixel(x, y, COLOUR_WHITE);
    }
    frame_delay(services, STATIC_SECONDS);
    services.clear_screen();
  }
  services.fill_box(0, 90, 319, 95, COLOUR_WHITE);
  services.fill_box(0, 105, 319, 110, COLOUR_WHITE);
  services.fill_box(0, 120, 319, 125, COLOUR_WHITE);
  frame_delay(services, STATIC_SECONDS);
  services.clear_screen();
}

void grow_line(Services& services) { line_from_both_edges(services, COLOUR_SCAN); }

void sweep_right(Services& services, const PixelGrid& noise_grid) {
  for (int x = LINE_X; x <= SWEEP_END_X; ++x) {
    full_height_line(services, x, COLOUR_SCAN);
    frame_delay(services, STEP_SECONDS);
    full_height_line(services, x, COLOUR_BLACK);
    lay_grid_column(services, noise_grid, x);
  }
}

void sweep_left(Services& services, const PixelGrid& name_grid) {
  for (int x = SWEEP_END_X; x >= LINE_X; --x) {
    full_height_line(services, x, COLOUR_SCAN);
    frame_delay(services, STEP_SECONDS);
    if (x != LINE_X) full_height_line(services, x, COLOUR_BLACK);
    lay_grid_column(services, name_grid, x);
  }
}

void shrink_line(Services& services) { line_from_both_edges(services, COLOUR_BLACK); }

void unfold_word(Services& services, const PixelGrid& word_grid) {
  // Step 0 draws the centre column twice; after step 31 the word covers
  // x 124..186.
  for (int i = 0; i <= WORD_HALF; ++i) {
    bars(services, i, COLOUR_SCAN);
    frame_delay(services, STEP_SECONDS);
    bars(services, i, COLOUR_BLACK);
    for (int r = 0; r < GRID_ROWS; ++r) {
      services.set_pixel(WORD_CENTRE - i, WORD_TOP + r, word_grid.at(WORD_HALF - i, r));
      services.set_pixel(WORD_CENTRE + i, WORD_TOP + r, word_grid.at(WORD_HALF + i, r));
    }
  }
}

void fade_out(Services& services) {
  for (int i = WORD_HALF + 1; i <= FADE_LAST; ++i) {
    bars(services, i, COLOUR_SCAN);
    services.write_dac(COLOUR_SCAN, 0, FADE_LAST - i, 0);
    frame_delay(services, STEP_SECONDS);
    bars(services, i, COLOUR_BLACK);
  }
}

void play_logo(Services& services) {
  LogoRandom random;
  services.enter_graphics_screen();
  const LogoGrids grids = capture_logo_grids(services, random);
  flash_static(services, random);
  grow_line(services);
  sweep_right(services, grids.noise_grid);
  sweep_left(services, grids.name_grid);
  shrink_line(services);
  frame_delay(services, 1.0f);
  unfold_word(services, grids.word_grid);
  fade_out(services);
  frame_delay(services, 2.0f);
  services.clear_screen();
  flash_static(services, random);
}

}  // namespace vortan::logo
