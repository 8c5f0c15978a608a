/*
 * Plays the title as a fixed chain of steps on one graphics screen, run in order by play_title.
 * The zoom paints the word and its trail with strokes; the later fades change palette entries and
 * leave the pixels alone. Each step relies on the palette levels the one before it left behind. A
 * key found by quit_if_key leaves the whole chain by exception, so the steps return nothing to
 * test.
 */
#include "title/title_sequence.hpp"

#include "title/title.hpp"
#include "title/title_word.hpp"

namespace vortan::title {
namespace {

constexpr double FRAME_HOLD_SECONDS = 0.05;
constexpr double FADE_STEP_SECONDS = 0.01;  // one clock tick per palette step

PaletteColour blue(int level) { return palette_colour(0, 0, level); }
PaletteColour green(int level) { return palette_colour(0, level, 0); }
PaletteColour red(int level) { return palette_colour(level, 0, 0); }

// Steps palette entry `index` through the levels `from` to `to`, one clock
// tick a step, looking at the keyboard after each.
void fade(Services& services, int index, PaletteColour (*colour)(int), int from, int to) {
  const int step = from <= to ? 1 : -1;
  // Both ends are set, so the test stands at the bottom: 0 to 63 takes 64 steps, and equal ends
  // take one.
  for (int v = from;; v += step) {
    services.set_palette_entry(index, colour(v));
    services.wait_seconds(FADE_STEP_SECONDS);
    quit_if_key(services);
    if (v == to) break;
  }
}

void print_line_at(Services& services, int row, int column, std::string_view text) {
  services.set_text_colour(TEXT_COLOUR);
  services.set_cursor(row, column);
  services.print_text(text, Ending::NEWLINE);
}

}  // namespace

void quit_if_key(Services& services) {
  if (!services.read_key().empty()) {
    services.clear_screen();
    throw ProgramEnd{0};
  }
}

// Each frame starts 10 pixels further left while the word grows about 21 wider (85 / 4), which
// keeps it roughly centred.
int zoom_x(int frame) { return 160 - 10 * frame; }
int zoom_y(int frame) { return 100 - 2 * frame; }

void zoom_title(Services& services, PenState& pen) {
  for (int i = 1; i <= ZOOM_FRAMES; ++i) {
    draw_strokes(services, pen, frame_strokes(WORD_COLOUR, i, zoom_x(i), zoom_y(i)));
    services.wait_seconds(FRAME_HOLD_SECONDS);
    // The same strokes again cover the green copy exactly. Each frame string sets colour, scale
    // and an absolute start, so it does not depend on where the pen stopped.
    draw_strokes(services, pen, frame_strokes(TRAIL_COLOUR, i, zoom_x(i), zoom_y(i)));
    quit_if_key(services);
  }
  // This must match frame 15, at 160 - 150 = 10 and 100 - 30 = 70; change the zoom and the two
  // constants have to follow.
  draw_strokes(services, pen, frame_strokes(WORD_COLOUR, ZOOM_FRAMES, FINAL_FRAME_X, FINAL_FRAME_Y));
  quit_if_key(services);
  services.wait_seconds(2.0);
}

void fade_trail(Services& services) {
  // Ends at level 1, so the text colour is almost black when show_credit prints in it.
  for (int v = 41; v >= 1; --v) {
    services.set_palette_entry(TRAIL_COLOUR, blue(v));
    services.set_palette_entry(TEXT_COLOUR, red(v));
    quit_if_key(services);
    services.wait_seconds(FADE_STEP_SECONDS);
  }
}

void show_credit(Services& services) {
  print_line_at(services, 20, 10, CREDIT_LINE);
  fade(services, TEXT_COLOUR, red, 0, 63);
}

void fade_title_and_credit(Services& services) {
  fade(services, WORD_COLOUR, green, 41, 0);
  fade(services, TEXT_COLOUR, red, 63, 0);
}

void show_closing_line(Services& services) {
  services.clear_screen();
  // Printed unseen: the fade before this left the text colour at level 0.
  print_line_at(services, 10, 10, CLOSING_LINE);
  fade(services, TEXT_COLOUR, red, 0, 63);
  services.wait_seconds(2.0);
  fade(services, TEXT_COLOUR, red, 63, 0);
}

void play_title(Services& services) {
  services.enter_graphics_screen();
  PenState pen;
  zoom_title(services, pen);
  fade_trail(services);
  show_credit(services);
  services.wait_seconds(1.0);
  fade_title_and_credit(services);
  show_closing_line(services);
}

}  // namespace vortan::title
