// What the window shows, pixel for pixel: the headless snapshot of the
// machine's screen scaled nearest-neighbour as SDL's software scaling does
// (the picture pixel under each window pixel's centre, in 16.16 fixed-point
// steps), with black borders, in every aspect and scale mode, through the
// window surface and through SDL's software renderer; after presents of the
// whole picture and of a few changed rectangles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backend_rig.hpp"
#include "core/snapshot.hpp"
#include "sdl/window_geometry.hpp"
#include "vortan/render.hpp"
#include "vortan/sdl_backend.hpp"
#include "vortan/services.hpp"

namespace vortan::testing {
namespace {

using Aspect = WindowSettings::Aspect;

// SDL's nearest sampling along one axis.
int sdl_nearest(int d, int picture_length, int window_length) {
  const std::uint64_t step = (std::uint64_t(picture_length) << 16) / std::uint64_t(window_length);
  return static_cast<int>((step / 2 + step * std::uint64_t(d)) >> 16);
}

std::vector<std::uint32_t> expected_window(const IndexedPicture& picture, int width, int height,
                                           const WindowSettings& settings) {
  const sdl::Rectangle place = sdl::picture_rectangle(width, height, picture.width, picture.height, settings);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
  for (int y = place.y; y < place.y + place.height; ++y) {
    const int sy = sdl_nearest(y - place.y, picture.height, place.height);
    for (int x = place.x; x < place.x + place.width; ++x) {
      const int sx = sdl_nearest(x - place.x, picture.width, place.width);
      const Rgb6& c = picture.palette[picture.indexes[static_cast<std::size_t>(sy * picture.width + sx)]];
      pixels[static_cast<std::size_t>(y * width + x)] = (std::uint32_t{palette_component_8bit(c.red)} << 16) |
                                                        (std::uint32_t{palette_component_8bit(c.green)} << 8) |
                                                        palette_component_8bit(c.blue);
    }
  }
  return pixels;
}

struct Mode {
  const char* name;
  Aspect aspect;
  bool integer_scaling;
  int scale;
  bool software_renderer;  // SDL_RENDER_DRIVER=software, else the window surface
  friend void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }
};

class WindowPicture : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // as ctest sets them
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (GetParam().software_renderer) {
      setenv("SDL_RENDER_DRIVER", "software", 1);
    } else {
      unsetenv("SDL_RENDER_DRIVER");
    }
    settings.aspect = GetParam().aspect;
    settings.integer_scaling = GetParam().integer_scaling;
    settings.scale = GetParam().scale;
    settings.sound = false;
    backend = make_sdl_backend(settings);
    services = std::make_unique<Services>(*backend, "", FilePlaces{directory.path(), {}});
  }
  void TearDown() override {
    services.reset();
    backend.reset();
    unsetenv("SDL_RENDER_DRIVER");
  }

  std::uint64_t presents() { return sdl::sdl_statistics(*backend).presents; }

  // Waits (at most a second) until the window has presented again.
  bool presented_after(std::uint64_t before) {
    for (int i = 0; i < 50 && presents() == before; ++i) backend->wait_until(backend->now() + 0.02);
    return presents() > before;
  }

  // The window shows the machine's screen, scaled, pixel for pixel.
  void expect_window_shows_screen(const char* when) {
    SCOPED_TRACE(when);
    const sdl::WindowPicture window = sdl::presented_window(*backend);
    EXPECT_EQ(window.through_renderer, GetParam().software_renderer);
    ASSERT_GT(window.width, 0);
    const std::vector<std::uint32_t> expected =
        expected_window(render_screen(services->machine()), window.width, window.height, settings);
    ASSERT_EQ(window.pixels.size(), expected.size());
    int wrong = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (window.pixels[i] != expected[i] && wrong++ == 0) {
        ADD_FAILURE() << "first wrong pixel at " << i % window.width << "," << i / window.width << " of "
                      << window.width << "x" << window.height << ": " << std::hex << window.pixels[i] << " not "
                      << expected[i];
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  ScratchDirectory directory;
  WindowSettings settings;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<Services> services;
};

TEST_P(WindowPicture, PresentsShowTheScreenScaledPixelForPixel) {
  Services& s = *services;
  s.enter_graphics_screen();
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) s.set_pixel(x, y, (x * 7 + y * 13 + (x * y) % 5) & 0xFF);
  }
  s.set_palette_entry(5, palette_colour(10, 20, 30));
  std::uint64_t before = presents();
  ASSERT_TRUE(presented_after(before));
  expect_window_shows_screen("the whole picture");

  // A few changed rectangles.
  before = presents();
  s.fill_box(100, 50, 131, 60, 9);
  s.draw_line(0, 199, 319, 150, 14);
  s.set_pixel(319, 0, 200);
  ASSERT_TRUE(presented_after(before));
  expect_window_shows_screen("after drawing");

  // Drawing that leaves the picture as it was presents nothing.
  before = presents();
  SpriteImage image;
  image.capacity = 64;
  s.capture_image(20, 20, 27, 27, image);
  s.draw_image(40, 40, image, DrawMode::XOR);
  s.draw_image(40, 40, image, DrawMode::XOR);
  backend->wait_until(backend->now() + 0.1);
  EXPECT_EQ(presents(), before);

  // The text screen: another picture size.
  s.enter_text_screen();
  s.set_cursor(12, 30);
  s.set_text_colour(14, 1);
  s.print_text("Press a key...", Ending::NONE);
  ASSERT_TRUE(presented_after(before));
  expect_window_shows_screen("the text screen");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WindowPicture,
    ::testing::Values(Mode{"four_by_three_1x", Aspect::FOUR_BY_THREE, false, 1, false},
                      Mode{"four_by_three_4x", Aspect::FOUR_BY_THREE, false, 4, false},
                      Mode{"four_by_three_4x_integer", Aspect::FOUR_BY_THREE, true, 4, false},
                      Mode{"square_2x", Aspect::SQUARE_PIXELS, false, 2, false},
                      Mode{"five_by_six_3x", Aspect::INTEGER_5X6, false, 3, false},
                      Mode{"renderer_four_by_three_3x", Aspect::FOUR_BY_THREE, false, 3, true},
                      Mode{"renderer_four_by_three_4x_integer", Aspect::FOUR_BY_THREE, true, 4, true},
                      Mode{"renderer_five_by_six_2x", Aspect::INTEGER_5X6, false, 2, true}),
    [](const ::testing::TestParamInfo<Mode>& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace vortan::testing
