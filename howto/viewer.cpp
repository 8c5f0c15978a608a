/*
 * Runs the instructions screen as one polling loop over a single Viewer, which holds the padded
 * lines, the window's position and the state of two animations. start_instructions must come
 * first: it fills the viewer and clears the screen, and view_instructions then draws the window
 * and loops. Each pass takes at most one key; the arrows scroll the window, and a pass without a
 * handled key checks both timers and repaints the banner or the title when due.
 */
#include "howto/viewer.hpp"

#include <algorithm>
#include <cmath>

namespace vortan::howto {

WindowLines load_instruction_lines(const std::array<InstructionLine, 70>& table) {
  WindowLines lines;
  for (std::size_t i = 0; i < table.size(); ++i) {
    lines[i].colour = table[i].colour;
    lines[i].text = std::string(table[i].text);
    if (lines[i].text.size() < static_cast<std::size_t>(LINE_WIDTH)) {
      // The blanks overwrite whatever a longer line left in the row before scrolling; "PRESS SPACE
      // TO EXIT ", 20 characters, gains 60.
      lines[i].text.resize(static_cast<std::size_t>(LINE_WIDTH), ' ');
    }
  }
  return lines;
}

ViewerState start_viewer_state(double clock) {
  ViewerState state;
  state.banner_phase = 1;
  state.banner_colour = COLOUR_BLACK;
  state.banner_last = clock;
  state.highlight_pos = 1;
  state.highlight_last = clock;
  return state;
}

double seconds_since(double now, double reading) {
  double seconds = clock_difference(now, reading);
  // A reading ahead of now can show up as almost a full day: 86398 s becomes -2 s, so that timer
  // is not yet due.
  if (seconds > SECONDS_PER_DAY / 2.0) seconds -= SECONDS_PER_DAY;
  // Readings carry hundredths; rounding keeps a difference of exactly 0.2 s
  // from coming out a hair below it in binary arithmetic.
  return std::round(seconds * 100.0) / 100.0;
}

void reset_text_screen(Services& services, int foreground) {
  services.enter_text_screen();
  services.set_text_width(TEXT_SCREEN_COLUMNS);
  services.set_text_colour(foreground, COLOUR_BLACK);
  services.clear_screen();
}

void draw_window(Viewer& viewer) {
  Services& services = viewer.services;
  for (int k = 0; k < WINDOW_ROWS; ++k) {
    // top_line counts from 1, so top_line 1 with k 0 gives index 0; at() throws if the window runs
    // past the table.
    const WindowLine& line = viewer.lines.at(static_cast<std::size_t>(viewer.state.top_line - 1 + k));
    services.set_cursor(WINDOW_FIRST_ROW + k, 1);
    services.set_text_colour(line.colour);
    services.print_text(line.text, Ending::NONE);
  }
}

namespace {

// The colour one step along the ramp (+1 brighter, -1 dimmer), kept at its ends.
int banner_ramp_step(int colour, int direction) {
  const auto* found = std::find(BANNER_RAMP.begin(), BANNER_RAMP.end(), colour);
  if (found == BANNER_RAMP.end()) return colour;
  // The index is signed so that a step of -1 from 0 gives -1 and clamps to 0 instead of wrapping.
  const auto index = std::clamp<std::ptrdiff_t>(found - BANNER_RAMP.begin() + direction, 0,
                                                static_cast<std::ptrdiff_t>(BANNER_RAMP.size()) - 1);
  return BANNER_RAMP[static_cast<std::size_t>(index)];
}

// A clock reading `seconds` after `clock`, wrapped at midnight.
double clock_after(double clock, double seconds) {
  double later = clock + seconds;
  if (later >= SECONDS_PER_DAY) later -= SECONDS_PER_DAY;
  return later;
}

}  // namespace

void step_banner(Viewer& viewer) {
  Services& services = viewer.services;
  ViewerState& state = viewer.state;
  const double clock = services.clock_seconds();
  state.banner_last = clock;
  if (state.banner_phase == 1) {
    state.banner_colour = banner_ramp_step(state.banner_colour, +1);
    // The white banner stays up for the hold plus one ordinary step.
    if (state.banner_colour == COLOUR_WHITE) {
      // Until the clock reaches this future reading, seconds_since returns a negative value and no
      // banner step is due.
      state.banner_last = clock_after(clock, BANNER_WHITE_HOLD_SECONDS);
    }
  } else if (state.banner_phase == 2) {
    state.banner_colour = banner_ramp_step(state.banner_colour, -1);
  }
  // The turn is decided after the colour step, so the next call already dims from white or
  // brightens from black.
  if (state.banner_phase == 1 && state.banner_colour == COLOUR_WHITE) {
    state.banner_phase = 2;
  } else if (state.banner_phase == 2 && state.banner_colour == COLOUR_BLACK) {
    state.banner_phase = 1;
  }

  services.set_cursor(1, 1);
  services.set_text_colour(state.banner_colour);
  for (std::string_view row : BANNER_ROWS) services.print_text(row, Ending::NEWLINE);
}

void step_title_highlight(Viewer& viewer) {
  Services& services = viewer.services;
  ViewerState& state = viewer.state;
  const int title_length = static_cast<int>(SPACED_TITLE.size());
  // One position past the title's end is printed too: it is only a line end.
  for (int k = 1; k <= title_length + 1; ++k) {
    services.set_cursor(TITLE_ROW, TITLE_COLUMN - 1 + k);
    services.set_text_colour(k == state.highlight_pos ? COLOUR_YELLOW : COLOUR_LIGHT_BLUE);
    const std::string_view character =
        k <= title_length ? SPACED_TITLE.substr(static_cast<std::size_t>(k - 1), 1) : std::string_view{};
    services.print_text(character, Ending::NEWLINE);
  }
  // The letters stand at odd positions, so steps of 2 skip the blanks: 1, 3, up to 23, then 25
  // meets the limit 23 + 2 and wraps to 1.
  state.highlight_pos += 2;
  if (state.highlight_pos >= title_length + 2) state.highlight_pos = 1;
  state.highlight_last = services.clock_seconds();
}

Viewer start_instructions(Services& services) {
  // Both timers start from this one reading, so banner and title first appear after their step
  // times, not at once.
  const double clock = services.clock_seconds();
  Viewer viewer{services, load_instruction_lines(), start_viewer_state(clock)};
  reset_text_screen(services, COLOUR_BLUE);
  services.set_cursor(1, 1);
  return viewer;
}

void view_instructions(Viewer& viewer) {
  Services& services = viewer.services;
  ViewerState& state = viewer.state;
  state.top_line = 1;
  draw_window(viewer);
  // Polls without pause: the services keep a pure polling loop from using a
  // whole core.
  for (;;) {
    const std::string key = services.read_key();
    if (key == KEY_UP) {
      state.top_line = std::max(1, state.top_line - 1);
      draw_window(viewer);  // also when the window was already at the top
    } else if (key == KEY_DOWN) {
      if (state.top_line < LAST_TOP_LINE) {
        ++state.top_line;
        draw_window(viewer);
      }
    } else if (key == KEY_SPACE || (viewer.esc_leaves && key == KEY_ESC)) {
      return;
    } else {
      if (seconds_since(services.clock_seconds(), state.banner_last) >= BANNER_STEP_SECONDS) {
        step_banner(viewer);
      }
      // A fresh clock reading counts the time step_banner may just have spent drawing.
      if (seconds_since(services.clock_seconds(), state.highlight_last) >= HIGHLIGHT_STEP_SECONDS) {
        step_title_highlight(viewer);
      }
    }
  }
}

}  // namespace vortan::howto
