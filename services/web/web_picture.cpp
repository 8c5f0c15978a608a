#include "web/web_picture.hpp"

#include <array>

#include "headless/snapshot.hpp"
#include "vortan/render.hpp"

namespace vortan::web {
namespace {

// A canvas pixel in memory order red, green, blue, alpha, from 6-bit
// components as the window and the snapshots widen them.
std::uint32_t canvas_colour(const Rgb6& colour) {
  return 0xFF000000u | (std::uint32_t{palette_component_8bit(colour.blue)} << 16) |
         (std::uint32_t{palette_component_8bit(colour.green)} << 8) | palette_component_8bit(colour.red);
}

}  // namespace

PictureRegion WebPicture::update(const Machine& machine, bool /*whole*/) {
  const IndexedPicture picture = render_screen(machine);
  std::array<std::uint32_t, 256> colours{};
  for (std::size_t i = 0; i < picture.palette.size() && i < colours.size(); ++i) {
    colours[i] = canvas_colour(picture.palette[i]);
  }
  width_ = picture.width;
  height_ = picture.height;
  rgba_.resize(picture.indexes.size());
  for (std::size_t i = 0; i < picture.indexes.size(); ++i) rgba_[i] = colours[picture.indexes[i]];
  return {0, 0, width_, height_};
}

}  // namespace vortan::web
