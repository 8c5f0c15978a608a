// Where the screen picture goes in the window for each pixel shape and
// scaling mode, and the window's first size.
#include <gtest/gtest.h>

#include "sdl/window_geometry.hpp"

namespace vortan::sdl {
namespace {

using Aspect = WindowSettings::Aspect;

struct PlaceRow {
  int output_width, output_height;
  int picture_width, picture_height;
  Aspect aspect;
  bool integer_scaling;
  Rectangle expected;
};

class PicturePlace : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(PicturePlace, IsAsLargeAsFitsCentredWithThePixelShape) {
  const PlaceRow& row = GetParam();
  WindowSettings settings;
  settings.aspect = row.aspect;
  settings.integer_scaling = row.integer_scaling;
  EXPECT_EQ(picture_rectangle(row.output_width, row.output_height, row.picture_width, row.picture_height, settings),
            row.expected);
}

INSTANTIATE_TEST_SUITE_P(Outputs, PicturePlace,
                         ::testing::Values(
                             // 4:3: 320 x 200 shows as 320 x 240 scaled.
                             PlaceRow{1280, 960, 320, 200, Aspect::FOUR_BY_THREE, false, {0, 0, 1280, 960}},
                             PlaceRow{1920, 1080, 320, 200, Aspect::FOUR_BY_THREE, false, {240, 0, 1440, 1080}},
                             // Integer scaling: every pixel the same whole block, the tallest that
                             // fits with the width nearest to 4:3's pixel (3 x 4, 4 x 5, 5 x 6).
                             PlaceRow{1280, 960, 320, 200, Aspect::FOUR_BY_THREE, true, {160, 80, 960, 800}},
                             PlaceRow{1920, 1080, 320, 200, Aspect::FOUR_BY_THREE, true, {320, 40, 1280, 1000}},
                             PlaceRow{1600, 1200, 320, 200, Aspect::FOUR_BY_THREE, true, {0, 0, 1600, 1200}},
                             // A narrow window: the block that fits across is lower (2 x 2).
                             PlaceRow{700, 1000, 320, 200, Aspect::FOUR_BY_THREE, true, {30, 300, 640, 400}},
                             PlaceRow{1000, 2000, 320, 200, Aspect::FOUR_BY_THREE, false, {0, 625, 1000, 750}},
                             // Square pixels: 320 x 200 as it is.
                             PlaceRow{1920, 1080, 320, 200, Aspect::SQUARE_PIXELS, false, {96, 0, 1728, 1080}},
                             PlaceRow{1920, 1080, 320, 200, Aspect::SQUARE_PIXELS, true, {160, 40, 1600, 1000}},
                             // Whole 4 x 5 pixels fit in 1080 rows, 5 x 6 do not; 8 x 10 in 2160.
                             PlaceRow{1920, 1080, 320, 200, Aspect::INTEGER_5X6, false, {320, 40, 1280, 1000}},
                             PlaceRow{3840, 2160, 320, 200, Aspect::INTEGER_5X6, false, {640, 80, 2560, 2000}},
                             PlaceRow{1600, 1200, 320, 200, Aspect::INTEGER_5X6, false, {0, 0, 1600, 1200}},
                             // The 80-column text screen (640 x 400) in the same window.
                             PlaceRow{1920, 1080, 640, 400, Aspect::FOUR_BY_THREE, false, {240, 0, 1440, 1080}},
                             PlaceRow{1920, 1080, 640, 400, Aspect::FOUR_BY_THREE, true, {320, 140, 1280, 800}},
                             // Smaller than one whole multiple: shrink rather than crop.
                             PlaceRow{200, 100, 320, 200, Aspect::FOUR_BY_THREE, true, {33, 0, 133, 100}},
                             PlaceRow{200, 100, 320, 200, Aspect::INTEGER_5X6, false, {33, 0, 133, 100}},
                             PlaceRow{0, 100, 320, 200, Aspect::FOUR_BY_THREE, false, {0, 0, 0, 0}}));

TEST(InitialWindowSize, IsTheScaleAskedForOrTheLargestWholeScaleThatFits) {
  struct Row {
    int scale;
    Aspect aspect;
    int usable_width, usable_height;
    Size expected;
  };
  for (const Row& row :
       {Row{3, Aspect::FOUR_BY_THREE, 1920, 1080, {960, 720}}, Row{2, Aspect::SQUARE_PIXELS, 1920, 1080, {640, 400}},
        Row{5, Aspect::INTEGER_5X6, 1920, 1080, {1600, 1200}}, Row{0, Aspect::FOUR_BY_THREE, 1920, 1080, {1280, 960}},
        Row{0, Aspect::SQUARE_PIXELS, 1920, 1080, {1280, 800}}, Row{0, Aspect::FOUR_BY_THREE, 300, 200, {320, 240}}}) {
    WindowSettings settings;
    settings.scale = row.scale;
    settings.aspect = row.aspect;
    EXPECT_EQ(initial_window_size(settings, row.usable_width, row.usable_height), row.expected)
        << row.scale << " " << row.usable_width;
  }
}

}  // namespace
}  // namespace vortan::sdl
