// The built-in texts of the instructions viewer: the 70 coloured lines of the
// scrollable window, the block-letter banner of VORTAN and the spaced title.
#pragma once

#include <array>
#include <string_view>

namespace vortan::howto {

// Text-screen colours the viewer uses.
inline constexpr int COLOUR_BLACK = 0;
inline constexpr int COLOUR_DARK_GREY = 8;
inline constexpr int COLOUR_BLUE = 1;
inline constexpr int COLOUR_GREY = 7;
inline constexpr int COLOUR_LIGHT_BLUE = 9;
inline constexpr int COLOUR_LIGHT_GREEN = 10;
inline constexpr int COLOUR_YELLOW = 14;
inline constexpr int COLOUR_WHITE = 15;

// Every line fills a whole row of the 80-column text screen.
inline constexpr int LINE_WIDTH = 80;

// One line of the instructions: its foreground colour and its text (at most
// LINE_WIDTH characters; the viewer extends it with blanks to the full width).
struct InstructionLine {
  int colour;
  std::string_view text;
};

inline constexpr std::array<InstructionLine, 70> INSTRUCTION_LINES{{
    {15, "PRESS SPACE TO EXIT "},
    {10, "          Instructions to Vortan"},
    {14, "*****The object of the game "},
    {0, " "},
    {9, "       The object of Vortan is simple: get through every level. There is no"},
    {9, "storyline to follow, only the 30 main levels waiting to be beaten. A level"},
    {9, "usually means walking about the screen, picking up computer cards and shutting"},
    {9, "down the force fields, then leaving the level without being hit by the laser"},
    {9, "cannons that move along the walls."},
    {0, " "},
    {14, "*****Moving"},
    {0, " "},
    {9, "       The arrow keys are the only keys you really need. All you ever do is"},
    {9, "move around."},
    {0, " "},
    {14, "*****Laser cannons"},
    {0, " "},
    {9, "       Laser cannons are the first thing you will run into. They are smart:"},
    {9, "the moment one of them detects you, it opens fire. Every hit from a laser cannon"},
    {9, "costs you 10% of your health points."},
    {0, " "},
    {14, "*****Quad laser cannons"},
    {0, " "},
    {9, "       From level 5 on you will see red things shaped like a +. They shoot in"},
    {9, "four directions at once. They are smart as well, and they move on their own"},
    {9, "tracks throughout the level."},
    {0, " "},
    {14, "*****Health"},
    {0, " "},
    {9, "        Your health is shown at the top of the screen, but only while it is"},
    {9, "below 100%. Once it drops below 1% you die, and you start the level over"},
    {9, "again. Do not worry about the computer cards you have collected so far: you"},
    {9, "keep them all."},
    {0, " "},
    {14, "*****Computer cards"},
    {0, " "},
    {9, "        Every computer card carries its own number, and a card only works when"},
    {9, "you insert it in the computer with the same number. In these instructions the"},
    {9, "cards are called CC for short. Press + at any time during the game to see the"},
    {9, "numbers of the CCs you are holding."},
    {0, " "},
    {14, "*****Level codes"},
    {0, " "},
    {9, "        At the start of each level you are given a code of four letters. When"},
    {9, "you pass the level you must type this code in, in capital letters. Type the"},
    {9, "wrong code and you die: the level starts over and you get a new code to"},
    {9, "remember."},
    {0, " "},
    {14, "*****Force feilds"},
    {0, " "},
    {9, "        Do not touch the green lines! Each touch costs you 30% of your health."},
    {0, " "},
    {14, "*****Those grey boxes"},
    {0, " "},
    {9, "        A grey box around a laser cannon or a quad laser means it is disabled"},
    {9, "and stays where it is. The computer terminals in the game can change that."},
    {0, " "},
    {14, "*****Practice levels"},
    {0, " "},
    {9, "        Why I added these, I don't know..."},
    {0, " "},
    {14, "*****Saving games"},
    {0, " "},
    {9, "        To save a game, press F2 while playing, enter a number between 0 and 9,"},
    {9, "and then a word of up to 8 letters to name it."},
    {0, " "},
    {15, "*****Everything else"},
    {9, " "},
    {9, "        Find out for yourself!!!"},
    {0, " "},
}};
static_assert(INSTRUCTION_LINES.size() == 70, "the instructions have 70 lines");

constexpr bool all_lines_fit() {
  for (const InstructionLine& line : INSTRUCTION_LINES) {
    if (line.text.empty() || line.text.size() > static_cast<std::size_t>(LINE_WIDTH)) return false;
  }
  return true;
}
static_assert(all_lines_fit(), "every instruction line holds 1 to 80 characters");

// VORTAN in block letters, one glyph of 7 x 7 per letter drawn with that
// capital letter, two blank columns between glyphs, standing in columns 10 to
// 61 behind 9 leading blanks.
inline constexpr int BANNER_INDENT = 9;
inline constexpr int BANNER_GLYPH_WIDTH = 7;
inline constexpr int BANNER_GLYPH_GAP = 2;
inline constexpr std::string_view BANNER_WORD = "VORTAN";
inline constexpr std::array<std::string_view, 7> BANNER_ROWS{{
    "         V     V   OOOOO   RRRRRR   TTTTTTT     A     N     N",
    "         V     V  O     O  R     R     T       A A    NN    N",
    "         V     V  O     O  R     R     T      A   A   N N   N",
    "          V   V   O     O  RRRRRR      T     A     A  N  N  N",
    "          V   V   O     O  R   R       T     AAAAAAA  N   N N",
    "           V V    O     O  R    R      T     A     A  N    NN",
    "            V      OOOOO   R     R     T     A     A  N     N",
}};
static_assert(BANNER_ROWS.size() == 7, "the banner is seven rows tall");

// The title above the window: the twelve letters stand at the odd positions
// 1, 3, ..., 23. It is shown in row 8 from column TITLE_COLUMN.
inline constexpr std::string_view SPACED_TITLE = "I n s t r u c t i o n s";
static_assert(SPACED_TITLE.size() == 23);
inline constexpr int TITLE_ROW = 8;
inline constexpr int TITLE_COLUMN = 28;

}  // namespace vortan::howto
