// The built-in texts checked as data: the table's shape, colours and widths,
// the fixed lines, the paragraphs' sizes and facts, and the banner's rules.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "howto/instruction_text.hpp"
#include "howto/viewer.hpp"

namespace vortan::howto {
namespace {

// FIXED and HEADING texts are both compared whole; the difference matters in
// ColoursWidthsAndHeadings, where a line may begin with five asterisks only if its block is a
// HEADING. BLANK stands for a line holding one space, not an empty one.
enum class Kind { FIXED, HEADING, BLANK, PARAGRAPH };

// The layout of the instructions, a row per block of lines.
struct Block {
  // Line numbers count from 1 and both ends belong to the block, so {5, 9} is five lines. The one
  // colour holds for every line between them.
  int first, last, colour;
  Kind kind;
  std::string_view text;                // FIXED and HEADING: the exact text
  int indent;                           // PARAGRAPH: blanks before its first line
  std::vector<std::string_view> facts;  // PARAGRAPH: words its text must hold
};

// The table is built on the first call and shared by the tests after that. Its views point at
// string literals, so they stay valid for the whole run. Fixed texts must match to the last
// character, trailing blanks and spelling included, so a change to such a line has to be made here
// too. The empty text in BLANK and PARAGRAPH rows is never compared.
const std::vector<Block>& layout() {
  static const std::vector<Block> blocks = {
      {1, 1, 15, Kind::FIXED, "PRESS SPACE TO EXIT ", 0, {}},
      {2, 2, 10, Kind::FIXED, "          Instructions to Vortan", 0, {}},
      {3, 3, 14, Kind::HEADING, "*****The object of the game ", 0, {}},
      {4, 4, 0, Kind::BLANK, "", 0, {}},
      {5,
       9,
       9,
       Kind::PARAGRAPH,
       "",
       7,
       {"level", "storyline", "30 main levels", "computer cards", "force fields", "laser", "walls"}},
      {10, 10, 0, Kind::BLANK, "", 0, {}},
      {11, 11, 14, Kind::HEADING, "*****Moving", 0, {}},
      {12, 12, 0, Kind::BLANK, "", 0, {}},
      {13, 14, 9, Kind::PARAGRAPH, "", 7, {"arrow keys", "move around"}},
      {15, 15, 0, Kind::BLANK, "", 0, {}},
      {16, 16, 14, Kind::HEADING, "*****Laser cannons", 0, {}},
      {17, 17, 0, Kind::BLANK, "", 0, {}},
      {18, 20, 9, Kind::PARAGRAPH, "", 7, {"first", "smart", "detects", "10%", "health"}},
      {21, 21, 0, Kind::BLANK, "", 0, {}},
      {22, 22, 14, Kind::HEADING, "*****Quad laser cannons", 0, {}},
      {23, 23, 0, Kind::BLANK, "", 0, {}},
      {24, 26, 9, Kind::PARAGRAPH, "", 7, {"level 5", "red", "+", "four directions", "smart", "tracks"}},
      {27, 27, 0, Kind::BLANK, "", 0, {}},
      {28, 28, 14, Kind::HEADING, "*****Health", 0, {}},
      {29, 29, 0, Kind::BLANK, "", 0, {}},
      {30, 33, 9, Kind::PARAGRAPH, "", 8, {"top of the screen", "100%", "1%", "die", "computer cards"}},
      {34, 34, 0, Kind::BLANK, "", 0, {}},
      {35, 35, 14, Kind::HEADING, "*****Computer cards", 0, {}},
      {36, 36, 0, Kind::BLANK, "", 0, {}},
      {37, 40, 9, Kind::PARAGRAPH, "", 8, {"number", "computer", "CC", "Press +"}},
      {41, 41, 0, Kind::BLANK, "", 0, {}},
      {42, 42, 14, Kind::HEADING, "*****Level codes", 0, {}},
      {43, 43, 0, Kind::BLANK, "", 0, {}},
      {44, 47, 9, Kind::PARAGRAPH, "", 8, {"four letters", "capital letters", "wrong code", "die", "new code"}},
      {48, 48, 0, Kind::BLANK, "", 0, {}},
      {49, 49, 14, Kind::HEADING, "*****Force feilds", 0, {}},
      {50, 50, 0, Kind::BLANK, "", 0, {}},
      {51, 51, 9, Kind::PARAGRAPH, "", 8, {"green lines", "30%"}},
      {52, 52, 0, Kind::BLANK, "", 0, {}},
      {53, 53, 14, Kind::HEADING, "*****Those grey boxes", 0, {}},
      {54, 54, 0, Kind::BLANK, "", 0, {}},
      {55, 56, 9, Kind::PARAGRAPH, "", 8, {"grey box", "laser cannon", "quad laser", "disabled", "terminals"}},
      {57, 57, 0, Kind::BLANK, "", 0, {}},
      {58, 58, 14, Kind::HEADING, "*****Practice levels", 0, {}},
      {59, 59, 0, Kind::BLANK, "", 0, {}},
      {60, 60, 9, Kind::FIXED, "        Why I added these, I don't know...", 0, {}},
      {61, 61, 0, Kind::BLANK, "", 0, {}},
      {62, 62, 14, Kind::HEADING, "*****Saving games", 0, {}},
      {63, 63, 0, Kind::BLANK, "", 0, {}},
      {64, 65, 9, Kind::PARAGRAPH, "", 8, {"F2", "between 0 and 9", "8 letters"}},
      {66, 66, 0, Kind::BLANK, "", 0, {}},
      {67, 67, 15, Kind::HEADING, "*****Everything else", 0, {}},
      {68, 68, 9, Kind::BLANK, "", 0, {}},
      {69, 69, 9, Kind::FIXED, "        Find out for yourself!!!", 0, {}},
      {70, 70, 0, Kind::BLANK, "", 0, {}},
  };
  return blocks;
}

// Turns a line number counted from 1 into an index counted from 0. A number out of range makes
// at() throw; 0 does so too, since -1 becomes a huge std::size_t.
const InstructionLine& line(int number) { return INSTRUCTION_LINES.at(static_cast<std::size_t>(number - 1)); }

// A text of blanks alone gives its whole length, so a result smaller than the size means that the
// text holds a word. An empty text gives 0, which is not smaller than its size either.
int leading_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? static_cast<int>(text.size()) : static_cast<int>(first);
}

// Each block must start where the one before it ended: after 5 to 9, next is 10. A gap or an
// overlap in the layout fails here, and the other tests rely on that when they walk the blocks to
// reach every line.
TEST(HowtoInstructionText, BlocksCoverTheSeventyLinesInOrder) {
  ASSERT_EQ(INSTRUCTION_LINES.size(), 70u);
  int next = 1;
  for (const Block& block : layout()) {
    EXPECT_EQ(block.first, next);
    next = block.last + 1;
  }
  EXPECT_EQ(next, 71);
}

TEST(HowtoInstructionText, EveryLineHasItsColourAndKind) {
  for (const Block& block : layout()) {
    for (int number = block.first; number <= block.last; ++number) {
      SCOPED_TRACE("line " + std::to_string(number));
      const InstructionLine& entry = line(number);
      EXPECT_EQ(entry.colour, block.colour);
      switch (block.kind) {
        case Kind::FIXED:
        case Kind::HEADING: EXPECT_EQ(entry.text, block.text); break;
        case Kind::BLANK: EXPECT_EQ(entry.text, " "); break;
        case Kind::PARAGRAPH: {
          // Only the first line of a paragraph is indented; every line has words.
          const int expected_indent = number == block.first ? block.indent : 0;
          EXPECT_EQ(leading_blanks(entry.text), expected_indent) << entry.text;
          EXPECT_LT(leading_blanks(entry.text), static_cast<int>(entry.text.size()));
          break;
        }
      }
    }
  }
}

TEST(HowtoInstructionText, ColoursWidthsAndHeadings) {
  for (int number = 1; number <= 70; ++number) {
    SCOPED_TRACE("line " + std::to_string(number));
    const InstructionLine& entry = line(number);
    EXPECT_TRUE(entry.colour == 15 || entry.colour == 10 || entry.colour == 14 || entry.colour == 9 ||
                entry.colour == 0);
    // The shortest lines are the blank ones, which still hold one space; 80 is the width of a text
    // row.
    EXPECT_GE(entry.text.size(), 1u);
    EXPECT_LE(entry.text.size(), 80u);
    // Headings, and only they, begin with exactly five asterisks.
    const bool heading = entry.text.starts_with("*****");
    // Since the blocks do not overlap, one of them at most sets this flag for a given line.
    bool block_is_heading = false;
    for (const Block& block : layout()) {
      if (number >= block.first && number <= block.last) block_is_heading = block.kind == Kind::HEADING;
    }
    EXPECT_EQ(heading, block_is_heading);
    if (heading) {
      // A text of just five asterisks would make at(5) throw, so a heading needs at least one more
      // character.
      EXPECT_NE(entry.text.at(5), '*');
    }
  }
}

TEST(HowtoInstructionText, ParagraphsKeepTheirFacts) {
  for (const Block& block : layout()) {
    if (block.kind != Kind::PARAGRAPH) continue;
    std::string paragraph;
    for (int number = block.first; number <= block.last; ++number) {
      // The added space lets a fact be found across a line break: "arrow" ending one line and
      // "keys" opening the next still read "arrow keys". Facts are matched with their case.
      paragraph += std::string(line(number).text) + " ";
    }
    for (std::string_view fact : block.facts) {
      EXPECT_NE(paragraph.find(fact), std::string::npos)
          << "lines " << block.first << "-" << block.last << " lack \"" << fact << "\": " << paragraph;
    }
  }
}

TEST(HowtoInstructionText, LoadedLinesFillTheRowExactly) {
  // The tests' shared table stays as it is; the copy gets the two extremes, a text of 80
  // characters and one of a single character.
  std::array<InstructionLine, 70> table = INSTRUCTION_LINES;
  const std::string full(80, 'W');
  table[0] = {15, full};
  table[1] = {10, "x"};
  const WindowLines lines = load_instruction_lines(table);
  EXPECT_EQ(lines[0].text, full);  // nothing added to a full line
  EXPECT_EQ(lines[1].text, "x" + std::string(79, ' '));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(lines[i].text.size(), 80u);
    EXPECT_EQ(lines[i].colour, table[i].colour);
    EXPECT_EQ(lines[i].text.substr(0, table[i].text.size()), table[i].text);
    // Past the original text only blanks may follow. For the full line the search starts at 80,
    // the end of the string, and finds nothing, so the check holds there as well.
    EXPECT_EQ(lines[i].text.find_first_not_of(' ', table[i].text.size()), std::string::npos);
  }
}

// The banner: seven rows; each begins with 9 blanks and is at most 62 long;
// the columns holding characters form six glyphs, V O R T A N in order, each
// 6 or 7 columns wide and 7 rows tall, made of its own capital letter only,
// separated by 2 or 3 blank columns.
TEST(HowtoBanner, SpellsVortanWithinTheRules) {
  ASSERT_EQ(BANNER_ROWS.size(), 7u);
  std::size_t width = 0;
  for (std::string_view row : BANNER_ROWS) {
    EXPECT_LE(row.size(), 62u) << row;
    EXPECT_GE(leading_blanks(row), 9) << row;
    width = std::max(width, row.size());
  }
  // Rows may differ in length, so a column past a row's end reads as a blank instead of being
  // indexed.
  auto at = [](std::string_view row, std::size_t column) { return column < row.size() ? row[column] : ' '; };
  auto column_is_blank = [&](std::size_t column) {
    for (std::string_view row : BANNER_ROWS) {
      if (at(row, column) != ' ') return false;
    }
    return true;
  };
  struct Span {
    std::size_t first, last;
  };
  std::vector<Span> glyphs;
  // Columns count from 0. A used column next to the last span extends it, any other opens a new
  // one: with 9 to 15 used, 16 and 17 blank and 18 used, the spans are {9, 15} and {18, 18}.
  for (std::size_t column = 0; column < width; ++column) {
    if (column_is_blank(column)) continue;
    if (!glyphs.empty() && glyphs.back().last + 1 == column) {
      glyphs.back().last = column;
    } else {
      glyphs.push_back({column, column});
    }
  }
  // This has to stop the test, because the loop below takes a letter of the six-letter word for
  // each glyph.
  ASSERT_EQ(glyphs.size(), 6u);
  EXPECT_EQ(glyphs.front().first, 9u);  // the first glyph starts in column 10
  const std::string_view word = "VORTAN";
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    SCOPED_TRACE(std::string("glyph ") + word[g]);
    const std::size_t glyph_width = glyphs[g].last - glyphs[g].first + 1;
    EXPECT_TRUE(glyph_width == 6 || glyph_width == 7) << glyph_width;
    if (g > 0) {
      // Two spans have at least one blank column between them, so the unsigned subtraction cannot
      // wrap: 18 - 15 - 1 gives 2.
      const std::size_t gap = glyphs[g].first - glyphs[g - 1].last - 1;
      EXPECT_TRUE(gap == 2 || gap == 3) << gap;
    }
    for (std::string_view row : BANNER_ROWS) {
      // Tracks whether the letter appears in this row of the glyph, since a row left blank would
      // make the glyph shorter than the banner.
      bool row_used = false;
      for (std::size_t column = glyphs[g].first; column <= glyphs[g].last; ++column) {
        const char c = at(row, column);
        EXPECT_TRUE(c == ' ' || c == word[g]) << row;
        row_used = row_used || c == word[g];
      }
      EXPECT_TRUE(row_used) << "a glyph is 7 rows tall: " << row;
    }
  }
}

TEST(HowtoBanner, SpacedTitleHasTheLettersAtOddPositions) {
  const std::string_view letters = "Instructions";
  // Twelve letters with eleven blanks between them make 23, and the loop indexes the title up to
  // that length.
  ASSERT_EQ(SPACED_TITLE.size(), 23u);
  for (std::size_t position = 1; position <= 23; ++position) {
    const char c = SPACED_TITLE[position - 1];
    if (position % 2 == 1) {
      // Position 1 takes letter 0, position 3 letter 1 and position 23 letter 11, the last one.
      EXPECT_EQ(c, letters[(position - 1) / 2]);
    } else {
      EXPECT_EQ(c, ' ');
    }
  }
}

}  // namespace
}  // namespace vortan::howto
