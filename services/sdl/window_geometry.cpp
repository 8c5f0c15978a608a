#include "sdl/window_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "vortan/machine.hpp"

namespace vortan::sdl {
namespace {

constexpr double TALL_PIXEL = 1.2;  // a 320 x 200 picture on a 4:3 monitor

using Aspect = WindowSettings::Aspect;

double pixel_height_ratio(Aspect aspect) { return aspect == Aspect::SQUARE_PIXELS ? 1.0 : TALL_PIXEL; }

// Picture size at whole pixel width `w` for the 5 x 6 shape.
Size whole_pixel_size(int picture_width, int picture_height, int w) {
  const int h = static_cast<int>(std::lround(TALL_PIXEL * w));
  return {picture_width * w, picture_height * h};
}

Rectangle centred(int output_width, int output_height, int width, int height) {
  return {(output_width - width) / 2, (output_height - height) / 2, width, height};
}

// Whole blocks of `across` x `down` screen pixels for every picture pixel:
// the tallest block that fits, with the width nearest to the pixel shape
// `height_ratio` (down / across). 0 x 0 when not even a 1 x 1 block fits.
Size whole_block(int output_width, int output_height, int picture_width, int picture_height, double height_ratio) {
  const int most_across = output_width / picture_width;
  for (int down = output_height / picture_height; down >= 1 && most_across >= 1; --down) {
    const int across = std::max(1, static_cast<int>(std::lround(down / height_ratio)));
    if (across <= most_across) return {across, down};
  }
  return {};
}

}  // namespace

Rectangle picture_rectangle(int output_width, int output_height, int picture_width, int picture_height,
                            const WindowSettings& settings) {
  if (output_width <= 0 || output_height <= 0 || picture_width <= 0 || picture_height <= 0) return {};
  if (settings.aspect == Aspect::INTEGER_5X6) {
    int best = 0;
    for (int w = 1;; ++w) {
      Size size = whole_pixel_size(picture_width, picture_height, w);
      if (size.width > output_width || size.height > output_height) break;
      best = w;
    }
    if (best > 0) {
      Size size = whole_pixel_size(picture_width, picture_height, best);
      return centred(output_width, output_height, size.width, size.height);
    }
    // Smaller than one whole pixel: shrink with the 4:3 shape instead.
  }
  const double base_width = picture_width;
  const double base_height = picture_height * pixel_height_ratio(settings.aspect);
  if (settings.integer_scaling) {
    const Size block =
        whole_block(output_width, output_height, picture_width, picture_height, pixel_height_ratio(settings.aspect));
    if (block.width > 0) {
      return centred(output_width, output_height, picture_width * block.width, picture_height * block.height);
    }
    // Smaller than one screen pixel a pixel: shrink with the pixel shape.
  }
  const double scale = std::min(output_width / base_width, output_height / base_height);
  const int width = std::clamp(static_cast<int>(std::lround(base_width * scale)), 1, output_width);
  const int height = std::clamp(static_cast<int>(std::lround(base_height * scale)), 1, output_height);
  return centred(output_width, output_height, width, height);
}

Size initial_window_size(const WindowSettings& settings, int usable_width, int usable_height) {
  auto size_at = [&](int scale) -> Size {
    if (settings.aspect == Aspect::INTEGER_5X6) return whole_pixel_size(SCREEN_WIDTH, SCREEN_HEIGHT, scale);
    return {SCREEN_WIDTH * scale,
            static_cast<int>(std::lround(SCREEN_HEIGHT * pixel_height_ratio(settings.aspect) * scale))};
  };
  if (settings.scale > 0) return size_at(settings.scale);
  const int room_width = usable_width * 9 / 10;
  const int room_height = usable_height * 9 / 10;
  int scale = 1;
  while (true) {
    Size next = size_at(scale + 1);
    if (next.width > room_width || next.height > room_height) break;
    ++scale;
  }
  return size_at(scale);
}

}  // namespace vortan::sdl
