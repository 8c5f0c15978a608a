// The word VORTAN in stroke letters. Each glyph is drawn on a cell 10 units
// wide and 20 tall and ends with a pen-up move to where the next one begins,
// 5 units to the right of its own cell on the top or the bottom edge; the
// whole word is 85 units wide and 20 tall, entered at its top-left corner.
// Moves are truncated to whole pixels one by one, so a glyph returns to an
// edge only by moves that pair up: down 20 is undone by up 20, not by two
// moves of 10.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vortan::title {

struct TitleGlyph {
  char letter;
  std::string_view strokes;
};

inline constexpr std::array<TitleGlyph, 6> TITLE_GLYPHS{{
    // Two 10-unit stems meeting in a 5-unit point: from the top-left corner
    // to the top-right one.
    {'V', "D10F5E5U10BR5"},
    // A closed box from the top-left corner back to it.
    {'O', "D20R10U20L10BR15"},
    // Stem down and up, the bowl, the leg from the middle (the pen returns)
    // and back up to the top-left corner. Every vertical move is undone by
    // one of the same length, so the pen comes back to the top edge exactly
    // whatever the truncation of the scale.
    {'R', "D20U20R10D10L10NF10U10BR15"},
    // Bar, then the stem from its middle down to the bottom edge: the pen
    // ends 10 units short of the right edge, so the closing move is 10 longer.
    {'T', "R10BL5D20BR10"},
    // From the bottom-left corner to the bottom-right one.
    {'A', "U20R10D20U10L10R10D10BR5"},
    // Left stem up, the diagonal, the right stem from the top down.
    {'N', "U20F10U10D20BR5"},
}};
static_assert(TITLE_GLYPHS.size() == 6);

inline constexpr int TITLE_WORD_UNITS_WIDE = 85;
inline constexpr int TITLE_WORD_UNITS_TALL = 20;

// The six glyph strings in reading order.
std::string title_word_strokes();

// One zoom frame: "C" colour " S" scale " BM" x "," y, then the word.
std::string frame_strokes(int colour, int scale, int x, int y);

}  // namespace vortan::title
