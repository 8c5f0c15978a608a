// What drawing marks as changed: every changed pixel, in few tiles; a
// palette or mode change marks everything.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/services/services_fixture.hpp"
#include "vortan/render.hpp"

namespace vortan::testing {
namespace {

// Checks the marks against the pixels: the tests render the machine before and after a drawing and
// compare the differences with the marked rectangles. Tiles are 16 pixels wide and 8 high.
class ServicesScreenChanges : public ServicesTest {
 protected:
  ServicesScreenChanges() {
    services_.enter_graphics_screen();
    // Something on the screen, so that XOR and erasing draws change pixels.
    for (int y = 0; y < SCREEN_HEIGHT; y += 3) services_.draw_line(0, y, SCREEN_WIDTH - 1, y, 1 + y % 7);
    // The setup marks the screen as well, so its marks must go before a test looks at its own.
    machine().screen_changes.clear();
  }

  ScreenChanges& changes() { return machine().screen_changes; }

  std::vector<ScreenRectangle> changed() {
    // Rendered only for its size, which depends on the screen mode and limits the rectangles.
    const IndexedPicture picture = render_screen(machine());
    return changes().rectangles(picture.width, picture.height);
  }

  static bool inside(const ScreenRectangle& r, int x, int y) {
    // The right and bottom edges are outside, so rectangles that touch do not count as
    // overlapping.
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
  }

  // Every pixel that differs between the two pictures lies in exactly one of
  // the rectangles, which lie in the picture; returns the rectangles' area.
  static int check_cover(const IndexedPicture& before, const IndexedPicture& after,
                         const std::vector<ScreenRectangle>& rectangles) {
    int area = 0;
    for (const ScreenRectangle& r : rectangles) {
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= after.width &&
                  r.y + r.height <= after.height)
          << r.x << "," << r.y << " " << r.width << "x" << r.height;
      // The sum is the covered area only because the loop below also checks that no two rectangles
      // overlap.
      area += r.width * r.height;
    }
    for (int y = 0; y < after.height; ++y) {
      for (int x = 0; x < after.width; ++x) {
        int covering = 0;
        for (const ScreenRectangle& r : rectangles) covering += inside(r, x, y);
        EXPECT_LE(covering, 1) << "overlap at " << x << "," << y;
        const std::size_t i = static_cast<std::size_t>(y * after.width + x);
        // Only a changed pixel without a mark is an error here. Marked pixels that did not change
        // are allowed, and the caller limits them through the area.
        if (before.indexes[i] != after.indexes[i] && covering == 0) {
          ADD_FAILURE() << "changed pixel " << x << "," << y << " not marked";
          // Stops at the first miss, as a drawing with no marks would otherwise report every one
          // of its pixels.
          return area;
        }
      }
    }
    return area;
  }
};

struct DrawCase {
  const char* what;
  std::function<void(Services&)> draw;
  // In pixels, as whole tiles. The slanting line runs from 10, 10 to 60, 90 and may mark all the
  // tiles around it, x 0 to 63 and y 8 to 95, which is 64 * 88.
  int most_area;  // the tiles the drawing touches, at most
};

TEST_F(ServicesScreenChanges, DrawingMarksEveryChangedPixelInTheTilesItTouches) {
  SpriteImage sprite;
  // One pixel wider than a tile, so the image needs two tiles even at x 0. At x 250 it ends at 266
  // and touches the tiles from 240 to 271.
  sprite.capacity = sprite.width = 17;
  sprite.height = 1;
  sprite.pixels.assign(17, 0x0F);
  // The limit for the box's outline counts two strips of 192 * 8 and two of 16 * 136. The corner
  // tiles are in both, so it is slightly generous, yet far below the 192 * 136 of a filled box.
  const DrawCase cases[] = {
      {"a pixel", [](Services& s) { s.set_pixel(100, 50, 9); }, 16 * 8},
      {"a pixel off the screen", [](Services& s) { s.set_pixel(-1, 50, 9); }, 0},
      {"a slanting line", [](Services& s) { s.draw_line(10, 10, 60, 90, 9); }, 64 * 88},
      {"a row partly off the screen", [](Services& s) { s.draw_line(-50, 199, 400, 199, 9); }, 320 * 8},
      {"a column above the screen", [](Services& s) { s.draw_line(5, -20, 5, -10, 9); }, 0},
      {"a column", [](Services& s) { s.draw_line(40, 3, 40, 20, 9); }, 16 * 24},
      {"a box's outline", [](Services& s) { s.draw_box(20, 20, 200, 150, 9); }, 2 * 192 * 8 + 2 * 16 * 136},
      {"a filled box, clipped", [](Services& s) { s.fill_box(300, 190, 330, 210, 9); }, 32 * 16},
      {"an ellipse", [](Services& s) { s.draw_circle(160, 100, 50, 9); }, 128 * 88},
      {"an ellipse partly off the screen", [](Services& s) { s.draw_circle(0, 0, 30, 9); }, 32 * 32},
      {"an ellipse of no height", [](Services& s) { s.draw_circle(50, 50, 0.4, 9); }, 16 * 8},
      {"an image in XOR", [&](Services& s) { s.draw_image(250, 101, sprite, DrawMode::XOR); }, 32 * 8},
      {"an image copied", [&](Services& s) { s.draw_image(0, 0, sprite, DrawMode::COPY); }, 32 * 8},
      {"text clipped at the last column",
       [](Services& s) {
         // Columns 38 to 40 hold ABC and the rest is clipped. That is x 296 to 319, within the two
         // tiles from 288.
         s.set_cursor(25, 38);
         s.print_text("ABCDEFG", Ending::NONE);
       },
       32 * 8},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken anew for each case, because the drawings stay on the screen and later cases draw over
    // them.
    const IndexedPicture before = render_screen(machine());
    c.draw(services_);
    const IndexedPicture after = render_screen(machine());
    const std::vector<ScreenRectangle> rectangles = changed();
    // Marking the whole screen would cover every change too, so it is ruled out by itself.
    EXPECT_FALSE(changes().everything());
    EXPECT_LE(check_cover(before, after, rectangles), c.most_area);
    // A drawing wholly off the screen must leave no mark at all, not just one that is clipped away
    // when the rectangles are made.
    EXPECT_EQ(changes().empty(), rectangles.empty());
    changes().clear();
  }
}

TEST_F(ServicesScreenChanges, TextScreenMarksTheCellsPrinted) {
  services_.enter_text_screen();
  // The mode change marks everything, which would hide the marks of the text, so they are cleared
  // before printing.
  EXPECT_TRUE(changes().everything());
  changes().clear();
  services_.set_cursor(3, 79);
  const IndexedPicture before = render_screen(machine());
  services_.print_text("XYZ", Ending::NONE);  // two cells, the rest clipped
  const IndexedPicture after = render_screen(machine());
  const std::vector<ScreenRectangle> rectangles = changed();
  // Text cells are 8 by 16 pixels: column 79 starts at 78 * 8 = 624 and row 3 at 2 * 16 = 32. X
  // and Y fill columns 79 and 80.
  EXPECT_EQ(rectangles, (std::vector<ScreenRectangle>{{624, 32, 16, 16}}));
  check_cover(before, after, rectangles);
}

TEST_F(ServicesScreenChanges, PaletteModeAndClearMarkEverythingReadingNothing) {
  const std::pair<const char*, std::function<void(Services&)>> cases[] = {
      {"palette entry", [](Services& s) { s.set_palette_entry(3, palette_colour(1, 2, 3)); }},
      {"DAC write", [](Services& s) { s.write_dac(3, 1, 2, 3); }},
      {"clear", [](Services& s) { s.clear_screen(); }},
      {"graphics screen", [](Services& s) { s.enter_graphics_screen(); }},
      {"text width", [](Services& s) { s.set_text_width(40); }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    change(services_);
    EXPECT_TRUE(changes().everything());
    // All five cases end with a picture of 320 by 200, the 40-column text width included, so one
    // expected rectangle serves them all.
    EXPECT_EQ(changed(), (std::vector<ScreenRectangle>{{0, 0, 320, 200}}));
    changes().clear();
    EXPECT_TRUE(changes().empty());
  }
  // Reading a pixel, capturing an image and moving the cursor change no pixel, so they must leave
  // no mark.
  services_.read_pixel(3, 3);
  SpriteImage image;
  // Room for the 2 by 2 pixels captured below, as both corners belong to the area.
  image.capacity = 4;
  services_.capture_image(0, 0, 1, 1, image);
  services_.set_cursor(2, 2);
  EXPECT_TRUE(changes().empty());
  EXPECT_TRUE(changed().empty());
}

TEST(ScreenChanges, TilesOfTheSameColumnsJoinDownwards) {
  ScreenChanges changes;
  EXPECT_TRUE(changes.everything());  // the first picture is shown whole
  changes.clear();
  // Both corners are included: x 31 is the last pixel of tile 1, and y 20 lies in the third row of
  // tiles.
  changes.mark(0, 0, 31, 20);        // tiles 0-1 in rows of tiles 0-2
  changes.mark(300, 5, 319, 5);      // tile 18-19 in row of tiles 0
  changes.mark(16, 24, 40, 24);      // tiles 1-2 in row of tiles 3
  changes.mark(310, 195, 700, 900);  // clipped to the picture below
  // The three rows of tiles 0 and 1 join into one rectangle of 32 by 24. The mark below them
  // starts one tile further right, so it stays separate. The order is by top row, then from left
  // to right.
  EXPECT_EQ(changes.rectangles(320, 200),
            (std::vector<ScreenRectangle>{{0, 0, 32, 24}, {288, 0, 32, 8}, {16, 24, 32, 8}, {304, 192, 16, 8}}));
}

TEST_F(ServicesScreenChanges, TheShownPictureTakesInOnlyWhatReallyDiffers) {
  // Holds a copy of the picture last shown. An update compares the marked tiles with that copy and
  // returns boxes around the pixels that really differ.
  ShownPicture shown;
  // The first update, and any asked for whole, is the whole picture.
  EXPECT_EQ(shown.update(machine(), true), (std::vector<ScreenRectangle>{{0, 0, 320, 200}}));
  EXPECT_TRUE(shown.whole());
  // Compares the copy with a fresh rendering, palette and size included, so a change that an
  // update missed shows up here.
  const auto same_as_the_machine = [&] {
    const IndexedPicture now = render_screen(machine());
    return shown.picture().indexes == now.indexes && shown.picture().palette == now.palette &&
           shown.picture().width == now.width && shown.picture().height == now.height;
  };
  EXPECT_TRUE(same_as_the_machine());

  // Two pixels in one marked tile: the box around them; the other marked
  // tile is as it was.
  machine().pixel(20, 50) ^= 0x40;
  machine().pixel(17, 52) ^= 0x40;
  changes().mark(16, 48, 31, 55);
  changes().mark(100, 100, 131, 115);
  // The pixels 20, 50 and 17, 52 span x 17 to 20 and y 50 to 52, so the box is 4 by 3 and not the
  // whole tile.
  EXPECT_EQ(shown.update(machine(), false), (std::vector<ScreenRectangle>{{17, 50, 4, 3}}));
  EXPECT_FALSE(shown.whole());
  EXPECT_TRUE(same_as_the_machine());

  // Differences at the edges of the eight-pixel words the rows are compared in.
  const struct {
    // In the first row x 23 ends one word, 24 starts the next and 31 ends it, which gives a width
    // of 31 - 23 + 1 = 9. The last row reaches the right and bottom edges of the picture, across
    // two neighbouring tiles that join into one rectangle.
    std::vector<std::pair<int, int>> pixels;
    ScreenRectangle expected;
  } spans[] = {
      {{{23, 60}, {24, 61}, {31, 62}}, {23, 60, 9, 3}},
      {{{16, 70}}, {16, 70, 1, 1}},
      {{{303, 199}, {319, 192}}, {303, 192, 17, 8}},
  };
  for (const auto& span : spans) {
    // Without this the tiles of the span before would still be marked.
    changes().clear();
    for (const auto& [x, y] : span.pixels) {
      machine().pixel(x, y) ^= 0x40;
      changes().mark_pixel(x, y);
    }
    EXPECT_EQ(shown.update(machine(), false), (std::vector<ScreenRectangle>{span.expected}));
  }
  EXPECT_TRUE(same_as_the_machine());

  // Marked but drawn back as it was, or not marked at all: nothing.
  changes().clear();
  EXPECT_TRUE(shown.update(machine(), false).empty());
  SpriteImage sprite;
  sprite.capacity = sprite.width = sprite.height = 4;
  sprite.pixels.assign(16, 0x0F);
  // Drawing twice in XOR restores the pixels: the tiles are marked, but nothing differs from the
  // copy.
  services_.draw_image(200, 80, sprite, DrawMode::XOR);
  services_.draw_image(200, 80, sprite, DrawMode::XOR);
  EXPECT_TRUE(shown.update(machine(), false).empty());
  changes().clear();

  // A drawing: exactly its pixels' box, and the picture follows.
  services_.fill_box(40, 60, 43, 61, 14);
  EXPECT_EQ(shown.update(machine(), false), (std::vector<ScreenRectangle>{{40, 60, 4, 2}}));
  EXPECT_TRUE(same_as_the_machine());
  changes().clear();

  // A new palette or screen size: the whole picture again.
  services_.set_palette_entry(7, palette_colour(1, 2, 3));
  // The pixel indexes are the same as before, but the colours they stand for are not, so comparing
  // indexes alone would miss this.
  EXPECT_EQ(shown.update(machine(), false), (std::vector<ScreenRectangle>{{0, 0, 320, 200}}));
  EXPECT_TRUE(shown.whole());
  changes().clear();
  services_.enter_text_screen();
  // The text screen is 80 cells of 8 pixels by 25 cells of 16. With another size the old copy
  // cannot be compared pixel by pixel.
  EXPECT_EQ(shown.update(machine(), false), (std::vector<ScreenRectangle>{{0, 0, 640, 400}}));
  EXPECT_TRUE(same_as_the_machine());
  changes().clear();
  services_.set_cursor(3, 79);
  services_.print_text("X", Ending::NONE);
  const std::vector<ScreenRectangle> letter = shown.update(machine(), false);
  // Stops the test here if there is no rectangle, since the next lines read the first one.
  ASSERT_EQ(letter.size(), 1u);
  // The box fits the glyph, whose exact extent is not fixed here. It only has to lie in the cell
  // at column 79, row 3, which is x 624 to 631 and y 32 to 47.
  EXPECT_TRUE(letter[0].x >= 624 && letter[0].y >= 32 && letter[0].x + letter[0].width <= 632 &&
              letter[0].y + letter[0].height <= 48)
      << letter[0].x << "," << letter[0].y << " " << letter[0].width << "x" << letter[0].height;
  EXPECT_TRUE(same_as_the_machine());
}

}  // namespace
}  // namespace vortan::testing
