// The stroke letters of VORTAN: the cell rules of every glyph, and the zoom
// frames at their smallest and largest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/support/headless_run.hpp"
#include "title/draw_strokes.hpp"
#include "title/title_word.hpp"

namespace vortan::title {
namespace {

using test_support::HeadlessRun;

struct Box {
  int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

// The box around every pixel that differs from `before`.
Box changed_pixels(const Machine& machine, const std::array<std::uint8_t, 64000>& before) {
  Box box;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      if (machine.pixel(x, y) == before[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// The horizontal pixels a glyph moves the pen by at `scale`: each move's
// units times scale / 4, truncated, with "N" moves coming back.
int glyph_advance(std::string_view strokes, int scale) {
  int advance = 0;
  bool returns = false;
  for (std::size_t i = 0; i < strokes.size();) {
    const char command = strokes[i++];
    int units = 0;
    while (i < strokes.size() && std::isdigit(static_cast<unsigned char>(strokes[i]))) {
      units = units * 10 + (strokes[i++] - '0');
    }
    const int pixels = units * scale / 4;
    const int direction = (command == 'R' || command == 'E' || command == 'F')   ? 1
                          : (command == 'L' || command == 'G' || command == 'H') ? -1
                                                                                 : 0;
    if (command == 'N') returns = true;
    if (command == 'B' || command == 'N') continue;
    if (!returns) advance += direction * pixels;
    returns = false;
  }
  return advance;
}

TEST(TitleGlyphs, SpellVortanWithTheGivenA) {
  std::string letters;
  for (const TitleGlyph& glyph : TITLE_GLYPHS) letters += glyph.letter;
  EXPECT_EQ(letters, "VORTAN");
  EXPECT_EQ(TITLE_GLYPHS[4].strokes, "U20R10D20U10L10R10D10BR5");
}

// At scale 4 a unit is a pixel: each glyph stays inside its 10 x 20 cell and
// leaves the pen 15 units on, on the top or the bottom edge.
TEST(TitleGlyphs, KeepToTheirCellsAndPitch) {
  HeadlessRun run("at 60 quit\n");
  Services& services = run.services();
  services.enter_graphics_screen();
  PenState pen;
  const int left = 20, top = 50;
  draw_strokes(services, pen, "C2 S4 BM20,50");
  for (std::size_t k = 0; k < TITLE_GLYPHS.size(); ++k) {
    const TitleGlyph& glyph = TITLE_GLYPHS[k];
    const int cell = left + 15 * static_cast<int>(k);
    const auto before = services.machine().pixels;
    draw_strokes(services, pen, glyph.strokes);
    const Box box = changed_pixels(services.machine(), before);
    ASSERT_FALSE(box.empty()) << glyph.letter;
    EXPECT_GE(box.left, cell) << glyph.letter;
    EXPECT_LE(box.right, cell + 10) << glyph.letter;
    EXPECT_GE(box.top, top) << glyph.letter;
    EXPECT_LE(box.bottom, top + 20) << glyph.letter;
    EXPECT_EQ(pen.x, cell + 15) << glyph.letter;
    EXPECT_TRUE(pen.y == top || pen.y == top + 20) << glyph.letter << " ends at y " << pen.y;
  }
  // The word as a whole: 85 units wide and 20 tall.
  std::array<std::uint8_t, 64000> blank{};
  const Box word = changed_pixels(services.machine(), blank);
  EXPECT_EQ(word.left, left);
  EXPECT_EQ(word.right, left + 85);
  EXPECT_EQ(word.top, top);
  EXPECT_EQ(word.bottom, top + 20);
}

// Drawn straight runs are 10 or 20 units; pen-up moves only position.
// Moves are truncated one by one, so only moves that pair up bring the pen
// back to an edge: at every zoom scale each glyph must end exactly on the
// top or the bottom edge (20 units truncated), never a pixel off.
TEST(TitleGlyphs, EndOnAnEdgeAtEveryZoomScale) {
  HeadlessRun run("at 60 quit\n");
  Services& services = run.services();
  services.enter_graphics_screen();
  for (int scale = 1; scale <= 15; ++scale) {
    PenState pen;
    draw_strokes(services, pen, "S" + std::to_string(scale) + " BM100,50");
    const int bottom = 50 + 20 * scale / 4;
    for (const TitleGlyph& glyph : TITLE_GLYPHS) {
      draw_strokes(services, pen, glyph.strokes);
      EXPECT_TRUE(pen.y == 50 || pen.y == bottom) << glyph.letter << " at scale " << scale << " ends at y " << pen.y;
    }
  }
}

TEST(TitleGlyphs, DrawStraightRunsOfTenOrTwenty) {
  for (const TitleGlyph& glyph : TITLE_GLYPHS) {
    const std::string_view s = glyph.strokes;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (std::string_view("UDLR").find(s[i]) == std::string_view::npos) continue;
      if (i > 0 && s[i - 1] == 'B') continue;
      std::size_t end = i + 1;
      while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
      const std::string_view number = s.substr(i + 1, end - i - 1);
      EXPECT_TRUE(number == "10" || number == "20") << glyph.letter << ": " << s.substr(i, end - i);
    }
  }
}

TEST(TitleFrameStrings, AreColourScaleMoveAndTheWord) {
  std::string word;
  for (const TitleGlyph& glyph : TITLE_GLYPHS) word += glyph.strokes;
  EXPECT_EQ(frame_strokes(2, 15, 10, 70), "C2 S15 BM10,70" + word);
  EXPECT_EQ(frame_strokes(1, 3, 130, 94), "C1 S3 BM130,94" + word);
}

// One zoom frame drawn in the word colour on a blank screen.
class TitleFrames : public ::testing::Test {
 protected:
  // Draws the frame and returns the box around its pixels.
  Box draw_frame(int scale, int x, int y) {
    run_.services().enter_graphics_screen();
    draw_strokes(run_.services(), pen_, frame_strokes(2, scale, x, y));
    return changed_pixels(run_.machine(), std::array<std::uint8_t, 64000>{});
  }
  // Where the A begins: the word's left edge moved on by the four glyphs
  // before it.
  static int a_left(int word_left, int scale) {
    for (int k = 0; k < 4; ++k) word_left += glyph_advance(TITLE_GLYPHS[static_cast<std::size_t>(k)].strokes, scale);
    return word_left;
  }
  const Machine& machine() const { return run_.machine(); }

  HeadlessRun run_{"at 60 quit\n"};
  PenState pen_;
};

// Frame 1: a 10-unit stroke is 2 pixels, a 20-unit one 5, a 15-unit gap 3
// (3.75 truncated), so the word is 18 pixels across.
TEST_F(TitleFrames, FirstFrameIsTruncatedToAFewPixels) {
  const Box box = draw_frame(1, 150, 98);
  EXPECT_EQ(box.left, 150);
  EXPECT_EQ(box.top, 98);
  EXPECT_EQ(box.bottom, 103);
  const int a = a_left(150, 1);
  EXPECT_EQ(a, 162);
  // The A: stems 5 pixels tall and 2 apart, the bar 2 pixels above the foot.
  const Machine& m = machine();
  for (int y = 98; y <= 103; ++y) {
    EXPECT_EQ(m.pixel(a, y), 2) << "left stem, y " << y;
    EXPECT_EQ(m.pixel(a + 2, y), 2) << "right stem, y " << y;
    EXPECT_EQ(m.pixel(a + 1, y), (y == 98 || y == 101) ? 2 : 0) << "middle, y " << y;
  }
  EXPECT_EQ(box.right, a + 3 + 2);  // the N, 3 pixels on, 2 wide
}

// Frame 15: the last letter runs past x = 319 and is clipped there; nothing
// lands anywhere else.
TEST_F(TitleFrames, LastFrameIsClippedAtTheRightEdge) {
  const Box box = draw_frame(15, 10, 70);
  EXPECT_GT(pen_.x, 319);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.right, 319);
  EXPECT_EQ(box.top, 70);
  EXPECT_EQ(box.bottom, 70 + 75);  // 20 units of 3.75 pixels
  const int a = a_left(10, 15);
  const Machine& m = machine();
  const int a_right = a + 37;  // 10 units
  for (int y = 70; y <= 145; ++y) {
    EXPECT_EQ(m.pixel(a, y), 2) << "A, left stem, y " << y;
    EXPECT_EQ(m.pixel(a_right, y), 2) << "A, right stem, y " << y;
  }
  for (int x = a; x <= a_right; ++x) {
    EXPECT_EQ(m.pixel(x, 70), 2) << "A, top, x " << x;
    EXPECT_EQ(m.pixel(x, 145 - 37), 2) << "A, bar, x " << x;
    EXPECT_EQ(m.pixel(x, 120), x == a || x == a_right ? 2 : 0) << "A, inside, x " << x;
  }
}

}  // namespace
}  // namespace vortan::title
