// The instructions viewer: a pulsing block-letter banner in rows 1 to 7, the
// spaced title with its running highlight in row 8, and a window of 17 lines
// onto the instructions in rows 9 to 25, scrolled by the up and down arrows.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "howto/instruction_text.hpp"
#include "vortan/services.hpp"

namespace vortan::howto {

inline constexpr int LINE_COUNT = static_cast<int>(INSTRUCTION_LINES.size());
inline constexpr int WINDOW_FIRST_ROW = 9;
inline constexpr int WINDOW_ROWS = 17;
// The highest top line: lines 54 to 70 fill the window.
inline constexpr int LAST_TOP_LINE = LINE_COUNT - WINDOW_ROWS + 1;

// Seconds between banner steps, and the extra time the white banner is held.
inline constexpr double BANNER_STEP_SECONDS = 0.2;
inline constexpr double BANNER_WHITE_HOLD_SECONDS = 2.0;
// Seconds between steps of the title highlight.
inline constexpr double HIGHLIGHT_STEP_SECONDS = 0.5;

// The banner brightens along this ramp and dims back along it.
inline constexpr std::array<int, 5> BANNER_RAMP{
    {COLOUR_BLACK, COLOUR_DARK_GREY, COLOUR_BLUE, COLOUR_LIGHT_BLUE, COLOUR_WHITE}};

// Key texts the viewer reacts to; the arrows are extended keys.
inline constexpr std::string_view KEY_UP{"\0H", 2};
inline constexpr std::string_view KEY_DOWN{"\0P", 2};
inline constexpr std::string_view KEY_SPACE{" "};
inline constexpr std::string_view KEY_ESC{"\x1b"};

// An instruction line as the window shows it: exactly LINE_WIDTH characters.
struct WindowLine {
  int colour = 0;
  std::string text;
};
using WindowLines = std::array<WindowLine, INSTRUCTION_LINES.size()>;

struct ViewerState {
  int top_line = 1;        // 1..54: the line shown in row 9
  int banner_phase = 1;    // 1 brightening, 2 dimming
  int banner_colour = 0;   // one of BANNER_RAMP
  double banner_last = 0;  // clock reading of the last banner step (ahead while white is held)
  int highlight_pos = 1;   // 1, 3, ..., 23: the highlighted character of the title
  double highlight_last = 0;
};

// What the viewer works on: the machine, the lines and the state.
struct Viewer {
  Services& services;
  WindowLines lines;
  ViewerState state;
  bool esc_leaves = false;  // Esc leaves as the space bar does
};

// The table's lines, each text extended with blanks to LINE_WIDTH characters.
WindowLines load_instruction_lines(const std::array<InstructionLine, 70>& table = INSTRUCTION_LINES);

// The state at start-up: the banner black and brightening, the highlight on
// the first letter, both timed from `clock`.
ViewerState start_viewer_state(double clock);

// Seconds from the clock reading `reading` to `now`, across midnight, rounded
// to the clock's hundredths. A reading up to half a day ahead of `now` (the
// held white banner) gives a negative result.
double seconds_since(double now, double reading);

// The 80x25 colour text screen in `foreground` on black, cleared.
void reset_text_screen(Services& services, int foreground);

// Writes lines top_line .. top_line + 16 to rows 9 .. 25, each in its colour
// and as a whole row without a line end, so that nothing scrolls.
void draw_window(Viewer& viewer);

// One step of the banner's pulse, then the banner drawn in its new colour.
void step_banner(Viewer& viewer);

// Draws the title with the highlight at highlight_pos, then moves it on by one
// letter.
void step_title_highlight(Viewer& viewer);

// Start-up: the lines loaded, the state timed from the clock, the text screen
// cleared in blue on black and the cursor in row 1.
Viewer start_instructions(Services& services);

// The viewer's loop: shows lines 1 to 17, then polls the keyboard and the
// clock, scrolling on the arrows and stepping the animations, until the space
// bar is pressed (or Esc, when `esc_leaves`). Other keys are read and ignored.
void view_instructions(Viewer& viewer);

}  // namespace vortan::howto
