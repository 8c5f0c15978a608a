// The graphics screen: palette, pixels, lines, boxes, the ellipse, images.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/services/services_fixture.hpp"
#include "vortan/render.hpp"

namespace vortan::testing {
namespace {

// Drives the drawing calls of a Services object and reads the results back from the machine's
// pixel array and palette, without a real display. The fixture's constructor switches to the
// graphics screen, so a test built on it starts with the palette loaded and the pixels cleared.
// Tests draw in a colour not yet in use, then either probe single pixels or count that colour over
// the whole screen. Refused calls must throw a ServiceError, and several tests compare the state
// before and after to show that the refusal changed nothing. The palette table test needs no
// Services object and stands outside the fixture.
class ServicesScreen : public ServicesTest {
 protected:
  ServicesScreen() { services_.enter_graphics_screen(); }

  // Scans the whole pixel array, so an exact count also proves that no stray pixel was painted
  // elsewhere, which probing single points cannot show. The colour must not already be on the
  // screen, or old pixels are counted too.
  int count_colour(int colour) const {
    int count = 0;
    for (const auto pixel : services_.machine().pixels) count += pixel == colour;
    return count;
  }

  // The pixels are listed row by row, and the capacity is set to exactly width * height. The
  // list's length is not compared with that product, so the caller must pass as many values as the
  // rectangle holds. Values are cut to 8 bits.
  SpriteImage image_of(int width, int height, std::initializer_list<int> pixels) {
    SpriteImage image;
    image.capacity = width * height;
    image.width = width;
    image.height = height;
    for (const int pixel : pixels) image.pixels.push_back(static_cast<std::uint8_t>(pixel));
    return image;
  }
};

struct PaletteRow {
  int index;
  Rgb6 colour;
};

TEST(ServicesPalette, KnownVgaEntries) {
  // A sample from both ends and the middle of the 256 entries, with components from 0 to 63.
  // Entries 16 to 31, for instance, are sampled as a grey ramp from black through 5, 24 and 45 to
  // 63.
  const PaletteRow rows[] = {
      {0, {0, 0, 0}},      {1, {0, 0, 42}},     {2, {0, 42, 0}},     {4, {42, 0, 0}},    {5, {42, 0, 42}},
      {6, {42, 21, 0}},    {7, {42, 42, 42}},   {8, {21, 21, 21}},   {10, {21, 63, 21}}, {14, {63, 63, 21}},
      {15, {63, 63, 63}},  {16, {0, 0, 0}},     {17, {5, 5, 5}},     {23, {24, 24, 24}}, {28, {45, 45, 45}},
      {31, {63, 63, 63}},  {32, {0, 0, 63}},    {33, {16, 0, 63}},   {36, {63, 0, 63}},  {40, {63, 0, 0}},
      {44, {63, 63, 0}},   {48, {0, 63, 0}},    {50, {0, 63, 31}},   {52, {0, 63, 63}},  {55, {0, 16, 63}},
      {56, {31, 31, 63}},  {80, {45, 45, 63}},  {103, {45, 49, 63}}, {104, {0, 0, 28}},  {112, {28, 0, 0}},
      {128, {14, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},   {184, {16, 0, 0}},  {200, {8, 8, 16}},
      {224, {11, 11, 16}}, {247, {11, 12, 16}}, {248, {0, 0, 0}},    {255, {0, 0, 0}},
  };
  for (const auto& row : rows) {
    const Rgb6 actual = default_vga_palette()[static_cast<std::size_t>(row.index)];
    EXPECT_EQ(actual, row.colour) << "entry " << row.index << " is (" << int(actual.red) << ", " << int(actual.green)
                                  << ", " << int(actual.blue) << ")";
  }
}

TEST_F(ServicesScreen, EnteringGraphicsLoadsPaletteClearsAndHomes) {
  // The constructor has already entered this screen once, so a pixel, a palette entry and the
  // cursor row are disturbed first. Without that, these checks would pass even if entering again
  // did nothing.
  machine().pixel(5, 5) = 9;
  machine().palette[1] = {1, 2, 3};
  machine().cursor_row = 7;
  services_.enter_graphics_screen();
  EXPECT_EQ(machine().mode, ScreenMode::GRAPHICS);
  EXPECT_EQ(machine().pixel(5, 5), 0);
  EXPECT_EQ(machine().palette, default_vga_palette());
  EXPECT_EQ(machine().cursor_row, 1);
  EXPECT_EQ(machine().cursor_column, 1);
}

TEST_F(ServicesScreen, PaletteEntryTakesRedGreenBlueEncoding) {
  // Red sits in the lowest byte, green in the next, blue in the third: 63 + 2560 + 65536 = 68159
  // splits back into 63, 10 and 1.
  services_.set_palette_entry(4, 63 + 256 * 10 + 65536 * 1);
  EXPECT_EQ(machine().palette[4], (Rgb6{63, 10, 1}));
  services_.clear_screen();
  EXPECT_EQ(machine().palette[4], (Rgb6{63, 10, 1})) << "clearing keeps the palette";
}

TEST_F(ServicesScreen, PaletteEntryRefusesComponentsAboveSixtyThreeAndBadIndexes) {
  // The first three rows put 64, one past the limit, in red, green and blue in turn. The others
  // are a negative colour and the two indexes just outside 0 to 255.
  const struct { double index, colour; } bad[] = {{1, 64}, {1, 256 * 64}, {1, 65536 * 64}, {1, -1}, {-1, 0}, {256, 0}};
  for (const auto& row : bad) {
    try {
      services_.set_palette_entry(row.index, row.colour);
      // Reached only when the call did not throw. The try block is used in place of EXPECT_THROW
      // because the error's text is checked as well.
      ADD_FAILURE() << "accepted " << row.index << ", " << row.colour;
    } catch (const ServiceError& error) {
      EXPECT_EQ(error.text(), "Illegal function call");
    }
  }
  // The whole palette is compared after all the refusals, so a call that stored one component
  // before rejecting another would show here.
  EXPECT_EQ(machine().palette, default_vga_palette());
}

TEST_F(ServicesScreen, ReadPixelOffScreenIsMinusOneAndSetPixelThereDoesNothing) {
  services_.set_pixel(319, 199, 7);
  EXPECT_EQ(services_.read_pixel(319, 199), 7);
  // Each point lies one step beyond a different edge: right, left, bottom, top.
  for (const auto& [x, y] : {std::pair{320.0, 5.0}, {-1.0, 5.0}, {5.0, 200.0}, {5.0, -1.0}}) {
    EXPECT_EQ(services_.read_pixel(x, y), -1) << x << "," << y;
    // Comparing the full array catches a write that wraps round: (320, 5) taken as an offset is 5
    // * 320 + 320 = 1920, which is the on-screen pixel (0, 6).
    const auto before = machine().pixels;
    services_.set_pixel(x, y, 9);
    EXPECT_EQ(machine().pixels, before);
  }
}

TEST_F(ServicesScreen, RealPositionsRoundToNearestTiesToEven) {
  const struct {
    double position;
    int pixel;
  } rows[] = {{2.5, 2}, {3.5, 4}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0}, {0.5, 0}, {1.5, 2}};
  // The screen is cleared on each turn so that the count of 1 belongs to this position alone. -0.4
  // rounds to 0 and is therefore on the screen, not off its left edge.
  for (const auto& row : rows) {
    services_.clear_screen();
    services_.set_pixel(row.position, 10, 5);
    EXPECT_EQ(services_.read_pixel(row.pixel, 10), 5) << row.position;
    EXPECT_EQ(count_colour(5), 1);
  }
  // The last row left colour 5 at (2, 10), and 10.5 goes to the even 10, so both reads give 5.
  // Rounding halves up would read (3, 11), which is black.
  EXPECT_EQ(services_.read_pixel(2.5, 10.5), services_.read_pixel(2, 10));
}

TEST_F(ServicesScreen, LineIncludesBothEndsAndIsClipped) {
  services_.draw_line(10, 20, 14, 22, 3);
  EXPECT_EQ(services_.read_pixel(10, 20), 3);
  EXPECT_EQ(services_.read_pixel(14, 22), 3);
  EXPECT_EQ(count_colour(3), 5) << "one pixel per column of a shallow line";

  services_.clear_screen();
  // The line runs from 50 pixels left of the screen to far past its right edge, so exactly the 320
  // visible columns are painted.
  services_.draw_line(-50, 100, 400, 100, 4);
  EXPECT_EQ(count_colour(4), 320);
  services_.draw_line(40, 0, 40, 200, 2);  // y = 200 is off the screen
  EXPECT_EQ(count_colour(2), 200);
}

TEST_F(ServicesScreen, BoxesTakeCornersInAnyOrder) {
  // Both corners belong to the box: columns 10 to 20 and rows 5 to 15 are 11 each, giving 121
  // pixels.
  services_.fill_box(20, 15, 10, 5, 6);
  EXPECT_EQ(count_colour(6), 11 * 11);
  EXPECT_EQ(services_.read_pixel(10, 5), 6);
  EXPECT_EQ(services_.read_pixel(20, 15), 6);
  services_.clear_screen();
  services_.draw_box(20, 5, 10, 15, 7);
  // The outline of an 11 by 11 box has 4 * 11 pixels less the 4 corners that two sides share, so
  // 40.
  EXPECT_EQ(count_colour(7), 4 * 10);
  EXPECT_EQ(services_.read_pixel(15, 10), 0) << "the outline only";
  services_.clear_screen();
  services_.fill_box(0, 0, 320, 9, 8);  // the status band: the right edge is off the screen
  EXPECT_EQ(count_colour(8), 320 * 10);
}

// Lines, boxes and circles anywhere a 16-bit coordinate reaches are clipped
// to the screen, and nothing points past the screen's memory on the way (the
// sanitizer build checks that): a box wholly right of the screen once did.
TEST_F(ServicesScreen, DrawingAnywhereInSixteenBitsIsClipped) {
  // The values take in both ends of the 16-bit range and the pixels just inside and just outside
  // the screen's edges. All pairs of corners give 7 * 7 * 7 * 7 = 2401 boxes, with corners in
  // either order.
  const int xs[] = {-32768, -1, 0, 319, 320, 5000, 32767};
  const int ys[] = {-32768, -1, 0, 189, 199, 200, 32767};
  // Number of pixels of the inclusive span a..b that fall within 0..size-1. For 5000 and -1 with
  // size 320 it is 319 - 0 + 1 = 320. For 5000 and 32767 it is 319 - 5000 + 1, which is negative,
  // so the outer max makes it 0.
  const auto covered = [](int a, int b, int size) {
    return std::max(0, std::min(std::max(a, b), size - 1) - std::max(std::min(a, b), 0) + 1);
  };
  for (const int x1 : xs)
    for (const int x2 : xs)
      for (const int y1 : ys)
        for (const int y2 : ys) {
          services_.clear_screen();
          services_.fill_box(x1, y1, x2, y2, 9);
          // ASSERT ends the test at the first wrong box; EXPECT could print thousands of failures
          // from these loops.
          ASSERT_EQ(count_colour(9), covered(x1, x2, SCREEN_WIDTH) * covered(y1, y2, SCREEN_HEIGHT))
              << x1 << "," << y1 << " " << x2 << "," << y2;
          // Rows and columns, the lines of the game's walls.
          services_.draw_box(x1, y1, x2, y2, 10);
        }
  for (const int x : xs)
    for (const int y : ys) {
      // -x - 1 mirrors x without leaving 16 bits: -32768 becomes 32767, whereas plain -x would
      // give 32768, which is refused.
      services_.draw_line(x, y, -x - 1, y / 3, 11);
      // Set after the line, because the line starts at this same point and would otherwise leave
      // its colour 11 there.
      services_.set_pixel(x, y, 12);
      const bool on_the_screen = x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT;
      EXPECT_EQ(services_.read_pixel(x, y), on_the_screen ? 12 : -1);
      services_.draw_circle(x, y, 32767, 13);
    }
  // One past the largest coordinate tried above: a position beyond 16 bits is an error, not
  // something to clip.
  EXPECT_THROW(services_.fill_box(32768, 0, 0, 0, 9), ServiceError) << "past 16 bits: Overflow";
}

TEST_F(ServicesScreen, CircleIsAspectCorrectedEllipse) {
  services_.draw_circle(160, 100, 40, 9);
  // Horizontal radius 40; vertical radius 40 * 213 / 256 = 33.3, so 33.
  EXPECT_EQ(services_.read_pixel(200, 100), 9);
  EXPECT_EQ(services_.read_pixel(120, 100), 9);
  EXPECT_EQ(services_.read_pixel(160, 133), 9);
  EXPECT_EQ(services_.read_pixel(160, 67), 9);
  // The centre stays black because only the outline is drawn.
  EXPECT_EQ(services_.read_pixel(160, 100), 0);
  // The bounds start inside out, so the first pixel found sets all four. If none were found, right
  // would stay -1 and the checks would fail. The four points read above show that the extremes are
  // lit; the bounds show that nothing lies beyond them.
  int top = 200, bottom = -1, left = 320, right = -1;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      if (machine().pixel(x, y) != 9) continue;
      top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
    }
  }
  EXPECT_EQ(left, 120);
  EXPECT_EQ(right, 200);
  EXPECT_EQ(top, 67);
  EXPECT_EQ(bottom, 133);
  // Clipped, no crash, near a corner.
  services_.draw_circle(0, 0, 100, 10);
  EXPECT_GT(count_colour(10), 0);
}

TEST_F(ServicesScreen, XorTwiceRestoresAndZeroLeavesScreen) {
  for (int i = 0; i < 64; ++i)
    machine().pixels[static_cast<std::size_t>(1000 + i * 7)] = static_cast<std::uint8_t>(i * 3);
  const auto before = machine().pixels;
  const SpriteImage image = image_of(3, 2, {0, 5, 255, 1, 0, 128});
  services_.draw_image(2, 3, image, DrawMode::XOR);
  // Pixels are stored row by row, so (3, 3) is index 963. The image's left edge is at column 2,
  // which puts its second value, 5, on this pixel.
  EXPECT_EQ(services_.read_pixel(3, 3), before[3 * 320 + 3] ^ 5);
  EXPECT_EQ(services_.read_pixel(2, 3), before[3 * 320 + 2]) << "colour 0 leaves the screen";
  // XOR undoes itself, since v ^ 5 ^ 5 is v again. The second draw must use the same image and
  // position as the first.
  services_.draw_image(2, 3, image, DrawMode::XOR);
  EXPECT_EQ(machine().pixels, before);
}

TEST_F(ServicesScreen, CopyReplacesTheWholeRectangleIncludingZero) {
  // A background of 7 makes the image's zeros visible: COPY has to turn those pixels black, while
  // XOR would leave them at 7.
  services_.fill_box(0, 0, 10, 10, 7);
  services_.draw_image(1, 1, image_of(2, 2, {0, 3, 4, 0}), DrawMode::COPY);
  EXPECT_EQ(services_.read_pixel(1, 1), 0);
  EXPECT_EQ(services_.read_pixel(2, 1), 3);
  EXPECT_EQ(services_.read_pixel(1, 2), 4);
  EXPECT_EQ(services_.read_pixel(2, 2), 0);
  EXPECT_EQ(services_.read_pixel(3, 1), 7);
}

TEST_F(ServicesScreen, ImagesMustLieWhollyOnTheScreen) {
  const SpriteImage image = image_of(4, 4, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  // Four pixels from 316 end at column 319, and four from 196 end at row 199, so this is the last
  // position that fits.
  services_.draw_image(316, 196, image, DrawMode::XOR);  // touches the corner: fine
  // Each position is one step too far past a different edge. Unlike lines and boxes, images are
  // refused and not clipped: at (-1, 0) three of the four columns would fit, yet none may be
  // drawn.
  for (const auto& [x, y] : {std::pair{317, 196}, {316, 197}, {-1, 0}, {0, -1}}) {
    const auto before = machine().pixels;
    try {
      services_.draw_image(x, y, image, DrawMode::COPY);
      ADD_FAILURE() << "drew at " << x << "," << y;
    } catch (const ServiceError& error) {
      EXPECT_EQ(error.text(), "Illegal function call");
    }
    EXPECT_EQ(machine().pixels, before);
  }
}

TEST_F(ServicesScreen, CaptureCopiesTheRectangleAndChecksCapacityAndScreen) {
  services_.set_pixel(10, 20, 5);
  services_.set_pixel(12, 21, 6);
  SpriteImage image;
  // Exactly enough for columns 10 to 12 by rows 20 to 21, which is 3 * 2 pixels.
  image.capacity = 6;
  services_.capture_image(12, 21, 10, 20, image);  // corners in either order
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  // Row by row from the top left corner: (10, 20) is element 0, and (12, 21) is element 1 * 3 + 2
  // = 5.
  EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{5, 0, 0, 0, 0, 6}));

  SpriteImage small;
  // One less than the six pixels needed.
  small.capacity = 5;
  EXPECT_THROW(services_.capture_image(10, 20, 12, 21, small), ServiceError);
  SpriteImage big;
  // Ample room for the six pixels, so the refusal can come only from column 320 being off the
  // screen.
  big.capacity = 1000;
  EXPECT_THROW(services_.capture_image(318, 0, 320, 1, big), ServiceError);
  // What was captured draws back the same.
  services_.clear_screen();
  services_.draw_image(10, 20, image, DrawMode::COPY);
  EXPECT_EQ(services_.read_pixel(10, 20), 5);
  EXPECT_EQ(services_.read_pixel(12, 21), 6);
}

TEST_F(ServicesScreen, EveryChangeBumpsTheScreenVersion) {
  std::uint64_t version = machine().screen_version;
  // Takes the current version as the new baseline, so a call reports only on what happened since
  // the call before it.
  auto changed = [&] {
    const bool bumped = machine().screen_version != version;
    version = machine().screen_version;
    return bumped;
  };
  services_.set_pixel(1, 1, 1);
  EXPECT_TRUE(changed());
  services_.draw_line(0, 0, 5, 5, 2);
  EXPECT_TRUE(changed());
  services_.set_palette_entry(1, 0);
  EXPECT_TRUE(changed());
  services_.write_dac(2, 1, 2, 3);
  EXPECT_TRUE(changed());
  services_.print_text("A", Ending::NONE);
  EXPECT_TRUE(changed());
  // A read must leave the version alone, so the last check expects no change.
  services_.read_pixel(1, 1);
  EXPECT_FALSE(changed());
}

TEST_F(ServicesScreen, DacWriteKeepsTheLowSixBits) {
  services_.write_dac(2, 0, 64 - 32, 0);
  EXPECT_EQ(machine().palette[2], (Rgb6{0, 32, 0}));
  // 64 has only its seventh bit set, so keeping the low six leaves 0. The value is cut down
  // silently, whereas set_palette_entry refuses the same component.
  services_.write_dac(2, 0, 64, 0);
  EXPECT_EQ(machine().palette[2], (Rgb6{0, 0, 0}));
}

}  // namespace
}  // namespace vortan::testing
