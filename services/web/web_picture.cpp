#include "web/web_picture.hpp"

#include "core/snapshot.hpp"
#include "vortan/render.hpp"

namespace vortan::web {
namespace {

// A canvas pixel in memory order red, green, blue, alpha, from 6-bit
// components as the window and the snapshots widen them.
std::uint32_t canvas_colour(const Rgb6& colour) {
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
  const ScreenChanges& changes = machine.screen_changes;
  if (!whole && changes.empty()) return regions_;
  // What the machine shows now, in the buffers of the picture before the
  // last (the graphics screen as it is, the text screen drawn in its font).
  if (machine.mode == ScreenMode::GRAPHICS) {
    picture_.width = SCREEN_WIDTH;
    picture_.height = SCREEN_HEIGHT;
    picture_.indexes.assign(machine.pixels.begin(), machine.pixels.end());
    picture_.palette.assign(machine.palette.begin(), machine.palette.end());
  } else {
    picture_ = render_screen(machine);
  }
  const int width = picture_.width;
  const int height = picture_.height;
  whole = whole || changes.everything() || width != shown_.width || height != shown_.height ||
          picture_.palette != shown_.palette;
  // Of the marked parts only those that really differ from the picture last
  // handed over: a sprite drawn in XOR and drawn again leaves nothing to show.
  const std::vector<ScreenRectangle> rectangles =
      whole ? std::vector<ScreenRectangle>{{0, 0, width, height}}
            : rectangles_that_differ(shown_, picture_, changes.rectangles(width, height));
  if (whole) {
    rgba_.resize(static_cast<std::size_t>(width) * height);
    convert_palette(picture_.palette, colours_);
  }
  for (const ScreenRectangle& r : rectangles) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * width;
      for (int x = r.x; x < r.x + r.width; ++x) rgba_[row + x] = colours_[picture_.indexes[row + x]];
    }
    regions_.insert(regions_.end(), {r.x, r.y, r.width, r.height});
  }
  std::swap(shown_, picture_);
  return regions_;
}

}  // namespace vortan::web
