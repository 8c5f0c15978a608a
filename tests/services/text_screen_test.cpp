// Text on the graphics screen's grid and on the colour text screen.
#include <gtest/gtest.h>

#include "tests/services/services_fixture.hpp"
#include "vortan/render.hpp"

namespace vortan::testing {
namespace {

// Prints text on the graphics screen and on the text screen and checks what ends up in the pixels
// or cells, where the cursor stands, and what was logged to the backend. On the graphics screen,
// cell_shows compares an 8x8 block of pixels with the font's bits, so colour, background and
// position are tested together. On the text screen the cells themselves are read, or turned into
// lines or a picture. Rows and columns count from 1 and pixels from 0. The font test at the start
// needs no Services object.
class ServicesGraphicsText : public ServicesTest {
 protected:
  ServicesGraphicsText() { services_.enter_graphics_screen(); }

  // True when the 8x8 cell at (row, column) shows `character` in `colour`
  // on black.
  bool cell_shows(int row, int column, char character, int colour) const {
    // A glyph takes 8 bytes, one per pixel row. The character goes through an unsigned byte first,
    // because where char is signed a code above 127 would give a negative index.
    const auto* glyph = &font_8x8()[static_cast<std::size_t>(static_cast<std::uint8_t>(character)) * 8];
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The highest bit is the leftmost pixel, so 0x80 moves right as x grows.
        const int expected = (glyph[y] & (0x80 >> x)) ? colour : 0;
        if (services_.machine().pixel(8 * (column - 1) + x, 8 * (row - 1) + y) != expected) return false;
      }
    }
    return true;
  }
};

TEST(ServicesFont, GlyphsLookLikeTheirCharacters) {
  const auto& font = font_8x8();
  // Counts the lit pixels of an 8x8 glyph, which tells a blank from a solid block without spelling
  // out bitmaps.
  auto lit = [&](int code) {
    int count = 0;
    for (int y = 0; y < 8; ++y) count += __builtin_popcount(font[static_cast<std::size_t>(code * 8 + y)]);
    return count;
  };
  EXPECT_EQ(lit(' '), 0);
  EXPECT_EQ(lit(0), 0);
  EXPECT_EQ(lit(219), 64) << "the full block";
  EXPECT_GT(lit('A'), 10);
  // An underscore lies at the bottom, a hyphen in the middle.
  EXPECT_EQ(font[static_cast<std::size_t>('_' * 8 + 0)], 0);
  // The two lowest rows are combined, so the underscore may lie in either of them.
  EXPECT_NE(font[static_cast<std::size_t>('_' * 8 + 7)] | font[static_cast<std::size_t>('_' * 8 + 6)], 0);
  const auto& tall = font_8x16();
  int tall_lit = 0;
  for (int y = 0; y < 16; ++y) tall_lit += __builtin_popcount(tall[static_cast<std::size_t>(219 * 16 + y)]);
  EXPECT_EQ(tall_lit, 128);
  // Codes below 32 also have a picture in this character set, so 1 maps to a face and not to a
  // control character.
  EXPECT_EQ(cp437_to_unicode(1), U'\u263A');
  EXPECT_EQ(cp437_to_unicode(219), U'\u2588');
  EXPECT_EQ(unicode_to_cp437(U'\u00E9'), 130);
  EXPECT_EQ(unicode_to_cp437(U'A'), 65);
  // The euro sign is not in code page 437, and -1 says so.
  EXPECT_EQ(unicode_to_cp437(U'\u20AC'), -1);
}

TEST_F(ServicesGraphicsText, PrintedCharactersStandOnBlackInTheTextColour) {
  // Filling with 44 makes the black behind the letters visible and shows whether neighbouring
  // cells were touched.
  services_.fill_box(0, 0, 319, 199, 44);
  services_.set_text_colour(6);
  services_.set_cursor(3, 2);
  services_.print_text("Mo", Ending::NONE);
  EXPECT_TRUE(cell_shows(3, 2, 'M', 6));
  EXPECT_TRUE(cell_shows(3, 3, 'o', 6));
  // Columns 2 and 3 cover x from 8 to 23, and row 3 starts at y = 16, so x = 7 and x = 24 are the
  // nearest pixels outside.
  EXPECT_EQ(services_.read_pixel(7, 16), 44) << "the cell before is untouched";
  EXPECT_EQ(services_.read_pixel(24, 16), 44) << "the cell after is untouched";
  EXPECT_EQ(machine().cursor_column, 4);
  EXPECT_EQ(machine().cursor_row, 3);
  ASSERT_EQ(backend_.prints.size(), 1u);
  // The log holds a letter for the screen, the row and column where the text began, its colour,
  // then the text.
  EXPECT_EQ(backend_.prints[0], "G 3 2 6 Mo");
}

TEST_F(ServicesGraphicsText, PrintNumberIsBlankDigitBlank) {
  services_.set_text_colour(15);
  services_.print_number(3, Ending::NEWLINE);
  EXPECT_TRUE(cell_shows(1, 1, ' ', 15));
  EXPECT_TRUE(cell_shows(1, 2, '3', 15));
  EXPECT_TRUE(cell_shows(1, 3, ' ', 15));
  // Two blanks stand before the 3: one separates the fields, the other is the number's own sign
  // place.
  EXPECT_EQ(backend_.prints.back(), "G 1 1 15  3 ");
  EXPECT_EQ(machine().cursor_row, 2);
  EXPECT_EQ(machine().cursor_column, 1);
}

TEST_F(ServicesGraphicsText, EndingsMoveTheCursor) {
  // Print zones start at columns 1, 15 and 29. "Lives:" leaves the cursor at 7 and moves on to 15.
  // An "x" at 14 leaves it at 15, already a zone start, and it still moves on to 29.
  const struct {
    int start_column;
    const char* text;
    Ending ending;
    int row, column;
  } rows[] = {
      {1, "Lives:", Ending::NEXT_ZONE, 5, 15}, {1, "", Ending::NEXT_ZONE, 5, 15},
      {15, "ab", Ending::NEXT_ZONE, 5, 29},    {14, "x", Ending::NEXT_ZONE, 5, 29},
      {29, "ab", Ending::NEXT_ZONE, 6, 1},  // no zone starts after column 29 in 40 columns
      {3, "abc", Ending::NONE, 5, 6},          {3, "abc", Ending::NEWLINE, 6, 1},
  };
  for (const auto& row : rows) {
    services_.set_cursor(5, row.start_column);
    services_.print_text(row.text, row.ending);
    EXPECT_EQ(machine().cursor_row, row.row) << row.text << " from " << row.start_column;
    EXPECT_EQ(machine().cursor_column, row.column) << row.text << " from " << row.start_column;
  }
  services_.set_cursor(1, 1);
  services_.print_text("Lives:", Ending::NEXT_ZONE);
  services_.print_number(2, Ending::NEWLINE);
  // The zone starts at 15, where the number's leading blank goes, so the digit is at 16.
  EXPECT_TRUE(cell_shows(1, 16, '2', machine().text_foreground));
}

TEST_F(ServicesGraphicsText, CursorOutsideTheGridIsRefused) {
  // The grid has 25 rows and 40 columns. Positions are rounded before the check, so 25.6 becomes
  // 26 and is refused.
  const std::pair<double, double> bad[] = {{0, 1}, {26, 1}, {1, 0}, {1, 41}, {25.6, 1}};
  for (const auto& [row, column] : bad) {
    EXPECT_THROW(services_.set_cursor(row, column), ServiceError) << row << "," << column;
  }
  services_.set_cursor(25, 40);
  services_.set_cursor(25.4, 39.5);  // rounds to 25, 40
  EXPECT_EQ(machine().cursor_column, 40);
}

TEST_F(ServicesGraphicsText, PrintingPastTheLastColumnIsClipped) {
  services_.set_text_colour(3);
  services_.set_cursor(25, 38);
  // A, B and C fill columns 38 to 40; the rest is dropped and does not wrap to another row.
  services_.print_text("ABCDEF", Ending::NEWLINE);
  EXPECT_TRUE(cell_shows(25, 40, 'C', 3));
  EXPECT_EQ(machine().cursor_row, 25) << "the bottom row never scrolls";
  // Only the last three cells of the bottom row were written.
  int lit = 0;
  // The first 192 pixel rows are text rows 1 to 24, which must still be black.
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 320; ++x) lit += machine().pixel(x, y) != 0;
  EXPECT_EQ(lit, 0);
}

TEST_F(ServicesGraphicsText, ColoursOfTheGraphicsScreen) {
  // The graphics screen takes colours up to 255, while the text screen stops at 31.
  EXPECT_THROW(services_.set_text_colour(256), ServiceError);
  EXPECT_THROW(services_.set_text_colour(7, 0), ServiceError) << "no background on the graphics screen";
  services_.set_text_colour(200);
  services_.print_text("#", Ending::NONE);
  EXPECT_TRUE(cell_shows(1, 1, '#', 200));
}

// Starts on the 80-column text screen, reached by way of the graphics screen so that a real change
// of mode takes place. The colours are set last because a background is refused while the graphics
// screen is on.
class ServicesTextScreen : public ServicesTest {
 protected:
  ServicesTextScreen() {
    services_.enter_graphics_screen();
    services_.enter_text_screen();
    services_.set_text_width(80);
    services_.set_text_colour(7, 0);
  }
};

TEST_F(ServicesTextScreen, EnteringClearsAndHomes) {
  services_.set_cursor(10, 70);
  services_.print_text("left over", Ending::NONE);
  services_.enter_graphics_screen();
  services_.enter_text_screen();
  EXPECT_EQ(machine().mode, ScreenMode::TEXT);
  EXPECT_EQ(machine().cursor_row, 1);
  EXPECT_EQ(machine().cursor_column, 1);
  // The lines come without their trailing blanks, so a cleared row is an empty text.
  for (const auto& line : text_screen_lines(machine())) EXPECT_EQ(line, "");
}

TEST_F(ServicesTextScreen, CellsTakeCharacterAndBothColours) {
  services_.set_text_colour(14, 1);
  // Two characters from column 79 end exactly in the last column, 80.
  services_.set_cursor(2, 79);
  services_.print_text("ok", Ending::NONE);
  EXPECT_EQ(machine().cell(2, 79), (TextCell{'o', 14, 1}));
  EXPECT_EQ(machine().cell(2, 80), (TextCell{'k', 14, 1}));
  EXPECT_EQ(backend_.prints.back(), "T 2 79 14 ok");
  EXPECT_THROW(services_.set_cursor(1, 81), ServiceError);
  EXPECT_THROW(services_.set_text_colour(32), ServiceError);
  EXPECT_THROW(services_.set_text_colour(1, 16), ServiceError);
}

TEST_F(ServicesTextScreen, TheLastCellOfTheBottomRowIsWrittenWithoutScrolling) {
  services_.set_cursor(1, 1);
  services_.print_text("top", Ending::NONE);
  services_.set_cursor(25, 1);
  // 80 characters from column 1 put the bar in the last cell of the screen. A scroll would push
  // "top" out of the first line.
  services_.print_text(std::string(79, '-') + "|", Ending::NONE);
  const auto lines = text_screen_lines(machine());
  EXPECT_EQ(lines[0], "top");
  EXPECT_EQ(lines[24], std::string(79, '-') + "|");
  EXPECT_EQ(machine().cell(25, 80).character, '|');
}

TEST_F(ServicesTextScreen, ClearUsesTheCurrentBackground) {
  services_.set_text_colour(7, 4);
  services_.print_text("x", Ending::NONE);
  services_.clear_screen();
  // Clearing fills cells with blanks in the current colours. The first and last cells are checked
  // to show that the whole screen is covered.
  EXPECT_EQ(machine().cell(1, 1), (TextCell{' ', 7, 4}));
  EXPECT_EQ(machine().cell(25, 80), (TextCell{' ', 7, 4}));
  EXPECT_EQ(machine().cursor_row, 1);
}

TEST_F(ServicesTextScreen, RenderedWithTheTallFontAndLinesInUnicode) {
  services_.set_text_colour(15, 1);
  // Two box-drawing codes above 127; the lines must give them back as the matching Unicode
  // characters.
  services_.print_text(std::string("A") + char(0xC9) + char(0xCD), Ending::NONE);
  const IndexedPicture picture = render_screen(machine());
  // 80 columns of 8 pixels make 640, and 25 rows of 16 make 400. The text picture needs only 16
  // palette entries.
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 400);
  ASSERT_EQ(picture.palette.size(), 16u);
  EXPECT_EQ(picture.palette[1], (Rgb6{0, 0, 42}));
  // Every pixel of the first cell is the foreground where the glyph is lit.
  const auto* glyph = &font_8x16()['A' * 16];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(picture.indexes[static_cast<std::size_t>(y * 640 + x)], (glyph[y] & (0x80 >> x)) ? 15 : 1);
    }
  }
  // Index 16 * 640 is the first pixel of the second text row. Nothing was printed there, so it
  // keeps background 0 although the current background is now 1.
  EXPECT_EQ(picture.indexes[static_cast<std::size_t>(16 * 640)], 0) << "the second row is black";
  EXPECT_EQ(text_screen_lines(machine())[0], "A\u2554\u2550");

  services_.enter_graphics_screen();
  services_.set_pixel(3, 4, 40);
  // The same call follows the machine's mode: it now gives the 320-pixel-wide picture with the
  // graphics palette.
  const IndexedPicture graphics = render_screen(machine());
  EXPECT_EQ(graphics.width, 320);
  EXPECT_EQ(graphics.indexes[4 * 320 + 3], 40);
  EXPECT_EQ(graphics.palette[40], (Rgb6{63, 0, 0}));
}

}  // namespace
}  // namespace vortan::testing
