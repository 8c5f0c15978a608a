// The word-at-a-time boxes, lines and images, and the one-call erase and
// redraw of a moved sprite, against plain pixel-by-pixel drawing on many
// random cases: every width, the screen's edges, 16-bit coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>

#include "tests/services/services_fixture.hpp"
#include "vortan/render.hpp"
#include "vortan/text.hpp"

namespace vortan::testing {
namespace {

using Pixels = std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT>;

int nearest(double value) { return static_cast<int>(std::nearbyint(value)); }

// Plain drawing, one pixel at a time over the whole screen.
void reference_box(Pixels& pixels, double x1, double y1, double x2, double y2, int colour) {
  const int left = std::min(nearest(x1), nearest(x2)), right = std::max(nearest(x1), nearest(x2));
  const int top = std::min(nearest(y1), nearest(y2)), bottom = std::max(nearest(y1), nearest(y2));
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      if (x >= left && x <= right && y >= top && y <= bottom) {
        pixels[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = static_cast<std::uint8_t>(colour);
      }
    }
  }
}

void reference_image(Pixels& pixels, int left, int top, const SpriteImage& image, DrawMode mode) {
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      std::uint8_t& target = pixels[static_cast<std::size_t>((top + row) * SCREEN_WIDTH + left + column)];
      const std::uint8_t source = image.pixels[static_cast<std::size_t>(row * image.width + column)];
      target = mode == DrawMode::XOR ? static_cast<std::uint8_t>(target ^ source) : source;
    }
  }
}

class DrawingPaths : public ServicesTest {
 protected:
  DrawingPaths() {
    services_.enter_graphics_screen();
    for (auto& pixel : machine().pixels) pixel = static_cast<std::uint8_t>(random_() & 0xFF);
  }

  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Mostly near the screen's edges, sometimes anywhere in 16 bits, now and
  // then half-way between two pixels (ties to even).
  double coordinate(int size) {
    double value = 0;
    switch (between(0, 3)) {
      case 0: value = between(-3, 3); break;
      case 1: value = between(size - 4, size + 3); break;
      case 2: value = between(-32768, 32767); break;
      default: value = between(0, size - 1); break;
    }
    if (between(0, 7) == 0) value += value > 0 ? -0.5 : 0.5;
    return value;
  }

  SpriteImage random_image(int width, int height) {
    SpriteImage image;
    image.capacity = image.width = width;
    image.capacity *= height;
    image.height = height;
    for (int i = 0; i < width * height; ++i) {
      // A third of the pixels 0, as sprites have around their shapes.
      image.pixels.push_back(between(0, 2) == 0 ? 0 : static_cast<std::uint8_t>(between(1, 255)));
    }
    return image;
  }

  // Every pixel that differs between `before` and now lies in a marked tile.
  void expect_marked(const Pixels& before) {
    const IndexedPicture picture = render_screen(machine());
    const auto rectangles = machine().screen_changes.rectangles(picture.width, picture.height);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
      for (int x = 0; x < SCREEN_WIDTH; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
        if (before[i] == machine().pixels[i]) continue;
        const bool marked = std::any_of(rectangles.begin(), rectangles.end(), [&](const ScreenRectangle& r) {
          return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        });
        if (!marked) {
          ADD_FAILURE() << "changed pixel " << x << "," << y << " not marked";
          return;
        }
      }
    }
  }

  // erase_and_draw_image leaves the pixels, errors, screen versions of
  // fill_box(x1, y1, x2, y2, 0) and then draw_image(x, y, image, mode), and
  // marks what it changed.
  ::testing::AssertionResult erase_and_draw_is_the_two_calls(double x1, double y1, double x2, double y2, double x,
                                                             double y, const SpriteImage& image, DrawMode mode) {
    const Pixels start = machine().pixels;
    const std::uint64_t start_version = machine().screen_version;
    bool refused_apart = false;
    services_.fill_box(x1, y1, x2, y2, 0);
    try {
      services_.draw_image(x, y, image, mode);
    } catch (const ServiceError& error) {
      refused_apart = true;
      EXPECT_EQ(error.text(), "Illegal function call");
    }
    const Pixels apart = machine().pixels;
    const std::uint64_t versions_apart = machine().screen_version - start_version;

    machine().pixels = start;
    machine().screen_changes.clear();
    const std::uint64_t version = machine().screen_version;
    bool refused_together = false;
    try {
      services_.erase_and_draw_image(x1, y1, x2, y2, x, y, image, mode);
    } catch (const ServiceError& error) {
      refused_together = true;
      EXPECT_EQ(error.text(), "Illegal function call");
    }
    if (refused_together != refused_apart) return ::testing::AssertionFailure() << "refused " << refused_together;
    if (machine().pixels != apart) return ::testing::AssertionFailure() << "pixels differ";
    if (machine().screen_version - version != versions_apart) {
      return ::testing::AssertionFailure() << "screen versions " << machine().screen_version - version;
    }
    expect_marked(start);
    return ::testing::AssertionSuccess();
  }

  std::mt19937 random_{20261221};
};

TEST_F(DrawingPaths, BoxesAndLinesAlongARowOrColumnAreTheirPixelsClipped) {
  for (int trial = 0; trial < 1500; ++trial) {
    const double x1 = coordinate(SCREEN_WIDTH), y1 = coordinate(SCREEN_HEIGHT);
    double x2 = coordinate(SCREEN_WIDTH), y2 = coordinate(SCREEN_HEIGHT);
    // Small boxes (the usual ones) as often as any.
    if (trial % 2 == 0) x2 = x1 + between(-20, 20), y2 = y1 + between(-12, 12);
    const int colour = between(0, 255);
    const std::string what =
        std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," + std::to_string(y2);
    Pixels expected = machine().pixels;
    machine().screen_changes.clear();
    const Pixels before = machine().pixels;
    switch (trial % 3) {
      case 0:
        reference_box(expected, x1, y1, x2, y2, colour);
        services_.fill_box(x1, y1, x2, y2, colour);
        break;
      case 1:  // a row
        reference_box(expected, x1, y1, x2, y1, colour);
        services_.draw_line(x1, y1, x2, y1, colour);
        break;
      default:  // a column
        reference_box(expected, x1, y1, x1, y2, colour);
        services_.draw_line(x1, y1, x1, y2, colour);
        break;
    }
    ASSERT_EQ(machine().pixels, expected) << "case " << trial % 3 << " " << what;
    expect_marked(before);
  }
}

TEST_F(DrawingPaths, ImagesOfEveryWidthXorAndCopyPixelByPixel) {
  for (int width = 1; width <= 40; ++width) {
    for (int trial = 0; trial < 24; ++trial) {
      const int height = between(1, 12);
      const SpriteImage image = random_image(width, height);
      // Anywhere, or touching the right or bottom edge.
      int left = between(0, SCREEN_WIDTH - width), top = between(0, SCREEN_HEIGHT - height);
      if (trial % 3 == 1) left = SCREEN_WIDTH - width;
      if (trial % 3 == 2) top = SCREEN_HEIGHT - height;
      const DrawMode mode = trial % 2 == 0 ? DrawMode::XOR : DrawMode::COPY;
      Pixels expected = machine().pixels;
      reference_image(expected, left, top, image, mode);
      machine().screen_changes.clear();
      const Pixels before = machine().pixels;
      services_.draw_image(left, top, image, mode);
      ASSERT_EQ(machine().pixels, expected)
          << width << "x" << height << " at " << left << "," << top << (mode == DrawMode::XOR ? " XOR" : " COPY");
      expect_marked(before);
    }
  }
}

TEST_F(DrawingPaths, EraseAndDrawImageIsFillBoxThenDrawImage) {
  for (int trial = 0; trial < 1500; ++trial) {
    const SpriteImage image = random_image(between(1, 20), between(1, 12));
    // The image mostly near the box, as a moved sprite is; sometimes off
    // the screen, where the box is still erased and the image refused.
    const double x1 = coordinate(SCREEN_WIDTH), y1 = coordinate(SCREEN_HEIGHT);
    const double x2 = trial % 4 == 0 ? coordinate(SCREEN_WIDTH) : x1 + between(-12, 12);
    const double y2 = trial % 4 == 0 ? coordinate(SCREEN_HEIGHT) : y1 + between(-12, 12);
    double x = x1 + between(-2, 2), y = y1 + between(-2, 2);
    if (trial % 5 == 0) x = between(0, SCREEN_WIDTH - image.width), y = between(0, SCREEN_HEIGHT - image.height);
    const DrawMode mode = trial % 3 == 0 ? DrawMode::COPY : DrawMode::XOR;
    const std::string what = "box " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
                             std::to_string(y2) + ", image " + std::to_string(image.width) + "x" +
                             std::to_string(image.height) + " at " + std::to_string(x) + "," + std::to_string(y);

    ASSERT_TRUE(erase_and_draw_is_the_two_calls(x1, y1, x2, y2, x, y, image, mode)) << what;
  }
}

// A sprite's step: the erase box of the image's own size one row or one
// column from it, as the game's hazards move, in both modes and up to the
// screen's edges (where the step's far side is off the screen the two calls
// still decide).
TEST_F(DrawingPaths, EraseAndDrawImageOfAStepIsFillBoxThenDrawImage) {
  constexpr int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  for (int width = 1; width <= 20; ++width) {
    for (int trial = 0; trial < 40; ++trial) {
      const SpriteImage image = random_image(width, between(1, 12));
      const int dx = steps[trial % 4][0], dy = steps[trial % 4][1];
      const DrawMode mode = trial % 8 < 4 ? DrawMode::XOR : DrawMode::COPY;
      // The box anywhere, or touching an edge of the screen.
      int x1 = between(0, SCREEN_WIDTH - width), y1 = between(0, SCREEN_HEIGHT - image.height);
      switch (trial / 8 % 5) {
        case 0: x1 = 0; break;
        case 1: x1 = SCREEN_WIDTH - width; break;
        case 2: y1 = 0; break;
        case 3: y1 = SCREEN_HEIGHT - image.height; break;
        default: break;
      }
      const int x2 = x1 + width - 1, y2 = y1 + image.height - 1;
      const std::string what = std::to_string(width) + "x" + std::to_string(image.height) + " box at " +
                               std::to_string(x1) + "," + std::to_string(y1) + " step " + std::to_string(dx) + "," +
                               std::to_string(dy) + (mode == DrawMode::XOR ? " XOR" : " COPY");

      ASSERT_TRUE(erase_and_draw_is_the_two_calls(x1, y1, x2, y2, x1 + dx, y1 + dy, image, mode)) << what;
    }
  }
}

TEST_F(DrawingPaths, EraseAndDrawImageRefusesSixteenBitOverflowLikeFillBox) {
  const SpriteImage image = random_image(3, 3);
  for (const double big : {32767.5, -32769.0, 40000.0}) {
    const Pixels before = machine().pixels;
    try {
      services_.erase_and_draw_image(0, 0, big, 5, 10, 10, image, DrawMode::XOR);
      ADD_FAILURE() << big;
    } catch (const ServiceError& error) {
      EXPECT_EQ(error.text(), "Overflow");
      EXPECT_NE(error.detail().find("fill_box"), std::string::npos) << error.detail();
    }
    EXPECT_EQ(machine().pixels, before) << big;
  }
}

}  // namespace
}  // namespace vortan::testing
