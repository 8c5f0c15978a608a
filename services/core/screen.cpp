// The 320x200 graphics screen: modes, palette, lines, boxes, the ellipse,
// pixels and captured images.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/internal.hpp"
#include "core/pixel_rows.hpp"
#include "core/sprite_step.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

// Coordinates are 16-bit on the original machine (COORDINATE_LOW and
// COORDINATE_HIGH); beyond that a drawing call would only spend time stepping
// through pixels that cannot be shown.

[[noreturn, gnu::noinline, gnu::cold]] void overflow(double value, const char* operation) {
  throw ServiceError("Overflow", detail::describe(operation, value));
}

inline int coordinate(double value, const char* operation) {
  const int result = round_to_int(value);
  if (result < COORDINATE_LOW || result > COORDINATE_HIGH) [[unlikely]]
    overflow(value, operation);
  return result;
}

std::uint8_t colour_index(double colour) { return static_cast<std::uint8_t>(round_to_int(colour) & 0xFF); }

bool on_screen(int x, int y) {
  return static_cast<unsigned>(x) < static_cast<unsigned>(SCREEN_WIDTH) &&
         static_cast<unsigned>(y) < static_cast<unsigned>(SCREEN_HEIGHT);
}

void plot(Machine& machine, int x, int y, std::uint8_t colour) {
  if (on_screen(x, y)) machine.pixel(x, y) = colour;
}

void line(Machine& machine, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  // Lines along a row or a column, most of the game's: clipped once.
  if (y1 == y2) {
    if (y1 < 0 || y1 >= SCREEN_HEIGHT) return;
    int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), SCREEN_WIDTH - 1);
    if (left <= right) {
      detail::fill_rows(&machine.pixel(left, y1), SCREEN_WIDTH, static_cast<std::size_t>(right - left + 1), 1, colour);
      machine.screen_changes.mark(left, y1, right, y1);
    }
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 >= SCREEN_WIDTH) return;
    int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), SCREEN_HEIGHT - 1);
    // A column wholly above or below the screen has no first pixel to point at.
    if (top > bottom) return;
    machine.screen_changes.mark(x1, top, x1, bottom);
    detail::fill_rows(&machine.pixel(x1, top), SCREEN_WIDTH, 1, bottom - top + 1, colour);
    return;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int step_x = x1 < x2 ? 1 : -1;
  const int step_y = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  machine.screen_changes.mark(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  for (;;) {
    plot(machine, x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += step_x;
    }
    if (twice <= dx) {
      error += dx;
      y1 += step_y;
    }
  }
}

// A box's pixels on the screen: corners in any order, clipped; empty() when
// the box lies wholly off the screen.
struct Box {
  int left, top, right, bottom;
  bool empty() const { return left > right || top > bottom; }
};

[[gnu::always_inline]] inline Box clipped_box(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return {std::max(x1, 0), std::max(y1, 0), std::min(x2, SCREEN_WIDTH - 1), std::min(y2, SCREEN_HEIGHT - 1)};
}

// The pixels of a clipped box that is not empty; marking is the caller's.
[[gnu::always_inline]] inline void fill_unmarked(Machine& machine, const Box& box, std::uint8_t colour) {
  detail::fill_rows(&machine.pixel(box.left, box.top), SCREEN_WIDTH, static_cast<std::size_t>(box.right - box.left + 1),
                    box.bottom - box.top + 1, colour);
}

void fill(Machine& machine, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const Box box = clipped_box(x1, y1, x2, y2);
  // A box wholly off the screen has no first pixel to point at.
  if (box.empty()) return;
  machine.screen_changes.mark(box.left, box.top, box.right, box.bottom);
  fill_unmarked(machine, box, colour);
}

// Midpoint ellipse with whole radii.
void ellipse(Machine& machine, int cx, int cy, long long rx, long long ry, std::uint8_t colour) {
  auto plot4 = [&](long long x, long long y) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    plot(machine, cx + ix, cy + iy, colour);
    plot(machine, cx - ix, cy + iy, colour);
    plot(machine, cx + ix, cy - iy, colour);
    plot(machine, cx - ix, cy - iy, colour);
  };
  if (ry == 0) {
    line(machine, cx - static_cast<int>(rx), cy, cx + static_cast<int>(rx), cy, colour);
    return;
  }
  machine.screen_changes.mark(static_cast<int>(cx - rx), static_cast<int>(cy - ry), static_cast<int>(cx + rx),
                              static_cast<int>(cy + ry));
  const long long rx2 = rx * rx, ry2 = ry * ry;
  long long x = 0, y = ry;
  long long px = 0, py = 2 * rx2 * y;
  plot4(x, y);
  double p = static_cast<double>(ry2) - static_cast<double>(rx2 * ry) + 0.25 * static_cast<double>(rx2);
  while (px < py) {
    ++x;
    px += 2 * ry2;
    if (p < 0) {
      p += static_cast<double>(ry2 + px);
    } else {
      --y;
      py -= 2 * rx2;
      p += static_cast<double>(ry2 + px - py);
    }
    plot4(x, y);
  }
  p = static_cast<double>(ry2) * (static_cast<double>(x) + 0.5) * (static_cast<double>(x) + 0.5) +
      static_cast<double>(rx2) * static_cast<double>((y - 1) * (y - 1)) -
      static_cast<double>(rx2) * static_cast<double>(ry2);
  while (y > 0) {
    --y;
    py -= 2 * rx2;
    if (p > 0) {
      p += static_cast<double>(rx2 - py);
    } else {
      ++x;
      px += 2 * ry2;
      p += static_cast<double>(rx2 - py + px);
    }
    plot4(x, y);
  }
}

// An image with its top-left corner at (left, top) must lie wholly on the
// screen.
[[gnu::always_inline]] inline bool image_fits(int left, int top, const SpriteImage& image) {
  const int width = image.width, height = image.height;
  return width > 0 && height > 0 && image.pixels.size() >= static_cast<std::size_t>(width) * height &&
         on_screen(left, top) && on_screen(left + width - 1, top + height - 1);
}

[[noreturn, gnu::noinline, gnu::cold]] void image_off_the_screen(int left, int top, const SpriteImage& image) {
  detail::illegal_call("draw_image(" + std::to_string(left) + ", " + std::to_string(top) + ") of " +
                       std::to_string(image.width) + "x" + std::to_string(image.height));
}

// An image that fits; marking is the caller's.
[[gnu::always_inline]] inline void put_unmarked(Machine& machine, int left, int top, const SpriteImage& image,
                                                DrawMode mode) {
  std::uint8_t* target = &machine.pixel(left, top);
  const auto width = static_cast<std::size_t>(image.width);
  if (mode == DrawMode::COPY) {
    detail::copy_rows(target, SCREEN_WIDTH, image.pixels.data(), width, image.height);
  } else {
    detail::xor_rows(target, SCREEN_WIDTH, image.pixels.data(), width, image.height);
  }
}

[[gnu::always_inline]] inline void put_image(Machine& machine, int left, int top, const SpriteImage& image,
                                             DrawMode mode) {
  if (!image_fits(left, top, image)) image_off_the_screen(left, top, image);
  machine.screen_changes.mark_inside(left, top, left + image.width - 1, top + image.height - 1);
  put_unmarked(machine, left, top, image, mode);
}

// fill_box(x1, y1, x2, y2, 0) and then draw_image(x, y, image, mode), for
// what erase_and_draw_image does not take as a step. The box is erased (if
// any of it is on the screen) before an image off the screen is refused.
[[gnu::noinline]] void erase_and_draw_apart(Machine& machine, double x1, double y1, double x2, double y2, double x,
                                            double y, const SpriteImage& image, DrawMode mode) {
  const int box_x1 = coordinate(x1, "fill_box"), box_y1 = coordinate(y1, "fill_box");
  const int box_x2 = coordinate(x2, "fill_box"), box_y2 = coordinate(y2, "fill_box");
  const int left = round_to_int(x), top = round_to_int(y);
  const Box box = clipped_box(box_x1, box_y1, box_x2, box_y2);
  if (box.empty() || !image_fits(left, top, image)) {
    fill(machine, box_x1, box_y1, box_x2, box_y2, 0);
    ++machine.screen_version;
    put_image(machine, left, top, image, mode);
    ++machine.screen_version;
    return;
  }
  // Both on the screen: one mark of the rectangle around both.
  const int right = left + image.width - 1, bottom = top + image.height - 1;
  machine.screen_changes.mark_inside(std::min(box.left, left), std::min(box.top, top), std::max(box.right, right),
                                     std::max(box.bottom, bottom));
  fill_unmarked(machine, box, 0);
  put_unmarked(machine, left, top, image, mode);
  machine.screen_version += 2;
}

}  // namespace

void Services::enter_graphics_screen() {
  machine_.mode = ScreenMode::GRAPHICS;
  machine_.palette = default_vga_palette();
  machine_.pixels.fill(0);
  machine_.cursor_row = 1;
  machine_.cursor_column = 1;
  machine_.screen_changes.mark_everything();
  ++machine_.screen_version;
}

void Services::set_palette_entry(double index, double colour) {
  const int entry = round_to_int(index);
  const double whole = std::nearbyint(colour);
  if (entry < 0 || entry > 255 || !(whole >= 0 && whole < 16777216.0)) {
    detail::illegal_call("set_palette_entry(" + detail::number(index) + ", " + detail::number(colour) + ")");
  }
  const auto value = static_cast<PaletteColour>(whole);
  const unsigned red = value & 0xFF, green = (value >> 8) & 0xFF, blue = (value >> 16) & 0xFF;
  if (red > 63 || green > 63 || blue > 63) {
    detail::illegal_call("set_palette_entry(" + std::to_string(entry) + ", " + std::to_string(value) + ")");
  }
  machine_.palette[static_cast<std::size_t>(entry)] = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                                       static_cast<std::uint8_t>(blue)};
  machine_.screen_changes.mark_everything();
  ++machine_.screen_version;
}

void Services::write_dac(int index, int red, int green, int blue) {
  machine_.palette[static_cast<std::size_t>(index & 0xFF)] = {
      static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63), static_cast<std::uint8_t>(blue & 63)};
  machine_.screen_changes.mark_everything();
  ++machine_.screen_version;
}

void Services::draw_line(double x1, double y1, double x2, double y2, double colour) {
  line(machine_, coordinate(x1, "draw_line"), coordinate(y1, "draw_line"), coordinate(x2, "draw_line"),
       coordinate(y2, "draw_line"), colour_index(colour));
  ++machine_.screen_version;
}

void Services::draw_box(double x1, double y1, double x2, double y2, double colour) {
  const int left = coordinate(x1, "draw_box"), top = coordinate(y1, "draw_box");
  const int right = coordinate(x2, "draw_box"), bottom = coordinate(y2, "draw_box");
  const std::uint8_t index = colour_index(colour);
  line(machine_, left, top, right, top, index);
  line(machine_, left, bottom, right, bottom, index);
  line(machine_, left, top, left, bottom, index);
  line(machine_, right, top, right, bottom, index);
  ++machine_.screen_version;
}

void Services::fill_box(double x1, double y1, double x2, double y2, double colour) {
  fill(machine_, coordinate(x1, "fill_box"), coordinate(y1, "fill_box"), coordinate(x2, "fill_box"),
       coordinate(y2, "fill_box"), colour_index(colour));
  ++machine_.screen_version;
}

void Services::draw_circle(double cx, double cy, double radius, double colour) {
  const int x = coordinate(cx, "draw_circle"), y = coordinate(cy, "draw_circle");
  coordinate(radius, "draw_circle");
  if (radius < 0) return;
  const long long horizontal = round_to_int(radius);
  const long long vertical = round_to_int(radius * 213.0 / 256.0);
  ellipse(machine_, x, y, horizontal, vertical, colour_index(colour));
  ++machine_.screen_version;
}

void Services::set_pixel(double x, double y, double colour) {
  const int px = round_to_int(x), py = round_to_int(y);
  if (!on_screen(px, py)) return;
  machine_.pixel(px, py) = colour_index(colour);
  machine_.screen_changes.mark_pixel(px, py);
  ++machine_.screen_version;
}

void Services::capture_image(double x1, double y1, double x2, double y2, SpriteImage& image) {
  int left = round_to_int(x1), top = round_to_int(y1);
  int right = round_to_int(x2), bottom = round_to_int(y2);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const std::string what = "capture_image(" + std::to_string(left) + ", " + std::to_string(top) + ", " +
                           std::to_string(right) + ", " + std::to_string(bottom) + ")";
  if (!on_screen(left, top) || !on_screen(right, bottom)) detail::illegal_call(what + ": off the screen");
  const int width = right - left + 1, height = bottom - top + 1;
  if (width * height > image.capacity) {
    detail::illegal_call(what + ": " + std::to_string(width * height) + " pixels, room for " +
                         std::to_string(image.capacity));
  }
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width * height));
  for (int row = 0; row < height; ++row) {
    std::memcpy(&image.pixels[static_cast<std::size_t>(row * width)], &machine_.pixel(left, top + row),
                static_cast<std::size_t>(width));
  }
}

void Services::draw_image(double x, double y, const SpriteImage& image, DrawMode mode) {
  put_image(machine_, round_to_int(x), round_to_int(y), image, mode);
  ++machine_.screen_version;
}

void Services::erase_and_draw_image(double x1, double y1, double x2, double y2, double x, double y,
                                    const SpriteImage& image, DrawMode mode) {
  // The coordinates without their errors, which the other path gives: a value
  // the conversion cannot hold comes back as INT_MIN, never on the screen.
  const int box_x1 = round_to_int_or_min(x1), box_y1 = round_to_int_or_min(y1);
  const int box_x2 = round_to_int_or_min(x2), box_y2 = round_to_int_or_min(y2);
  const int left = round_to_int_or_min(x), top = round_to_int_or_min(y);
  // The common case, a sprite's step: the erase box of the image's own size
  // one row or one column from it, both wholly on the screen. It is one pass
  // over the image's rows, with one mark of the rectangle around both.
  // Sizes and differences are taken unsigned: a coordinate may be INT_MIN
  // here, and then one of the tests fails.
  const auto width = static_cast<unsigned>(image.width), height = static_cast<unsigned>(image.height);
  if (width - 1 < static_cast<unsigned>(detail::SHORT_ROW) && height - 1 < static_cast<unsigned>(SCREEN_HEIGHT) &&
      static_cast<unsigned>(box_x2) - static_cast<unsigned>(box_x1) == width - 1 &&
      static_cast<unsigned>(box_y2) - static_cast<unsigned>(box_y1) == height - 1 &&
      image.pixels.size() >= std::size_t{width} * height) [[likely]] {
    const unsigned dx = static_cast<unsigned>(left) - static_cast<unsigned>(box_x1);
    const unsigned dy = static_cast<unsigned>(top) - static_cast<unsigned>(box_y1);
    const bool xor_mode = mode == DrawMode::XOR;
    if (dx == 0 && (dy == 1 || dy == ~0u)) {
      // The rows of both, one more than the image's.
      const auto first = static_cast<unsigned>(std::min(box_y1, top)), last = first + height;
      if (on_screen(left, static_cast<int>(first)) && on_screen(box_x2, static_cast<int>(last))) [[likely]] {
        machine_.screen_changes.mark_inside(left, static_cast<int>(first), box_x2, static_cast<int>(last));
        machine_.screen_version += 2;
        detail::moved_a_row(&machine_.pixel(left, top), SCREEN_WIDTH, image.pixels.data(), image.width, image.height,
                            dy == 1, xor_mode);
        return;
      }
    } else if (dy == 0 && (dx == 1 || dx == ~0u)) {
      // The columns of both, one more than the image's.
      const auto first = static_cast<unsigned>(std::min(box_x1, left)), last = first + width;
      if (on_screen(static_cast<int>(first), top) && on_screen(static_cast<int>(last), box_y2)) [[likely]] {
        machine_.screen_changes.mark_inside(static_cast<int>(first), top, static_cast<int>(last), box_y2);
        machine_.screen_version += 2;
        detail::moved_a_column(&machine_.pixel(left, top), SCREEN_WIDTH, image.pixels.data(), image.width, image.height,
                               dx == 1, xor_mode);
        return;
      }
    }
  }
  erase_and_draw_apart(machine_, x1, y1, x2, y2, x, y, image, mode);
}

}  // namespace vortan
