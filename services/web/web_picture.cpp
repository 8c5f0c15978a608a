/*
 * Keeps the canvas pixels in step with the machine by converting the changed rectangles of an
 * indexed picture through a table of ready colours. The returned list belongs to the object and is
 * overwritten by the next update.
 */
#include "web/web_picture.hpp"

#include "core/snapshot.hpp"
#include "vortan/render.hpp"

namespace vortan::web {
namespace {

// A canvas pixel in memory order red, green, blue, alpha, from 6-bit
// components as the window and the snapshots widen them.
std::uint32_t canvas_colour(const Rgb6& colour) {
  // WebAssembly is little-endian, so the lowest byte comes first in memory: pure red is 0xFF0000FF
  // and lies there as FF 00 00 FF, with alpha opaque.
  return 0xFF000000u | (std::uint32_t{palette_component_8bit(colour.blue)} << 16) |
         (std::uint32_t{palette_component_8bit(colour.green)} << 8) | palette_component_8bit(colour.red);
}

template <typename Palette>
void convert_palette(const Palette& palette, std::array<std::uint32_t, 256>& colours) {
  for (std::size_t i = 0; i < palette.size() && i < colours.size(); ++i) colours[i] = canvas_colour(palette[i]);
}

}  // namespace

const std::vector<int>& WebPicture::update(const Machine& machine, bool whole) {
  regions_.clear();
  const std::vector<ScreenRectangle>& rectangles = shown_.update(machine, whole);
  if (rectangles.empty()) return regions_;
  const IndexedPicture& picture = shown_.picture();
  const int width = picture.width;
  // The buffer's size and the colour table are renewed only here, so this must come before the
  // loop that uses both.
  if (shown_.whole()) {
    rgba_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(picture.height));
    convert_palette(picture.palette, colours_);
  }
  for (const ScreenRectangle& r : rectangles) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * width;
      for (int x = r.x; x < r.x + r.width; ++x) rgba_[row + x] = colours_[picture.indexes[row + x]];
    }
    regions_.insert(regions_.end(), {r.x, r.y, r.width, r.height});
  }
  return regions_;
}

}  // namespace vortan::web
