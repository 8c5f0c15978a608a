/*
 * Scales rectangles of an indexed picture into 32-bit window pixels through lookup tables, so
 * drawing needs no division or rounding per pixel. set_geometry builds, for each axis, a map from
 * window pixels to picture pixels and its inverse; it must run before draw, and again when a size
 * or the place changes. draw uses the inverse maps to find the window span of a picture rectangle
 * and the forward maps to pick each pixel's source.
 */
#include "sdl/picture_scaler.hpp"

#include <algorithm>
#include <cstring>

namespace vortan::sdl {
namespace {

// source[d] for every window pixel d, and first[s] for every picture pixel s
// (and first[length] = window_length).
void make_maps(int picture_length, int window_length, std::vector<int>& source, std::vector<int>& first) {
  source.resize(static_cast<std::size_t>(window_length));
  first.assign(static_cast<std::size_t>(picture_length) + 1, window_length);
  // Going down leaves the smallest window pixel of each picture pixel in first.
  for (int d = window_length - 1; d >= 0; --d) {
    const int s = nearest_source(d, picture_length, window_length);
    source[static_cast<std::size_t>(d)] = s;
    first[static_cast<std::size_t>(s)] = d;
  }
  // Picture pixels that no window pixel shows start where the next one does.
  for (int s = picture_length - 1; s >= 0; --s) {
    // Shrinking 4 pixels to 2 shows only pixels 1 and 3, so first becomes 0, 0, 1, 1, 2 and pixels
    // 0 and 2 get empty spans.
    first[static_cast<std::size_t>(s)] =
        std::min(first[static_cast<std::size_t>(s)], first[static_cast<std::size_t>(s) + 1]);
  }
}

}  // namespace

int nearest_source(int d, int picture_length, int window_length) {
  // Stretching 2 pixels to 4 gives a step of 32768 (half a pixel), so d = 0 to 3 yield 0, 0, 1, 1.
  const std::uint64_t step =
      (std::uint64_t{static_cast<std::uint32_t>(picture_length)} << 16) / static_cast<std::uint32_t>(window_length);
  return static_cast<int>((step / 2 + step * static_cast<std::uint64_t>(d)) >> 16);
}

void PictureScaler::set_geometry(int width, int height, const Rectangle& place) {
  width_ = width;
  height_ = height;
  place_ = place;
  make_maps(width, place.width, source_x_, first_x_);
  make_maps(height, place.height, source_y_, first_y_);
}

Rectangle PictureScaler::draw(const IndexedPicture& picture, const std::array<std::uint32_t, 256>& colours,
                              const ScreenRectangle& r, std::uint8_t* target, int pitch) const {
  const auto at = [](const std::vector<int>& v, int i) { return v[static_cast<std::size_t>(i)]; };
  // The right edge is where the next picture pixel starts, so neighbouring rectangles meet without
  // gap or overlap.
  const int left = at(first_x_, r.x), right = at(first_x_, r.x + r.width);
  const int top = at(first_y_, r.y), bottom = at(first_y_, r.y + r.height);
  if (left >= right || top >= bottom) return {};
  const std::size_t row_bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
  const std::uint8_t* previous = nullptr;
  int previous_source = -1;
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* row =
        target + static_cast<std::ptrdiff_t>(place_.y + y) * pitch + static_cast<std::ptrdiff_t>(place_.x + left) * 4;
    const int source_row = at(source_y_, y);
    if (source_row == previous_source) {
      // A taller-than-one picture row: the window row above is the same.
      std::memcpy(row, previous, row_bytes);
      continue;
    }
    const std::uint8_t* indexes = &picture.indexes[static_cast<std::size_t>(source_row * picture.width)];
    auto* pixels = reinterpret_cast<std::uint32_t*>(row);
    for (int x = left; x < right; ++x) pixels[x - left] = colours[indexes[at(source_x_, x)]];
    previous = row;
    previous_source = source_row;
  }
  return {place_.x + left, place_.y + top, right - left, bottom - top};
}

}  // namespace vortan::sdl
