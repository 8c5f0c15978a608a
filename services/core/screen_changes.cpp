// The changed tiles of the picture as rectangles, and the picture a backend
// showed, kept up to date within them.
#include "vortan/screen_changes.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/pixel_rows.hpp"
#include "vortan/render.hpp"

namespace vortan {
namespace {

// Tile columns first..last as a mask.
std::uint64_t column_mask(int first, int last) { return (~std::uint64_t{0} >> (63 - (last - first))) << first; }

// Whether the `length` bytes at a and b differ, and if so the first and last
// place they differ at, comparing eight bytes at a time.
bool differing_span(const std::uint8_t* a, const std::uint8_t* b, int length, int& first, int& last) {
  first = -1;
  int i = 0;
  for (; i + 8 <= length; i += 8) {
    const std::uint64_t d = detail::load<std::uint64_t>(a + i) ^ detail::load<std::uint64_t>(b + i);
    if (d == 0) continue;
    // The byte first in memory is the low one on a little-endian machine.
    const bool little = std::endian::native == std::endian::little;
    const int low = (little ? std::countr_zero(d) : std::countl_zero(d)) / 8;
    const int high = 7 - (little ? std::countl_zero(d) : std::countr_zero(d)) / 8;
    if (first < 0) first = i + low;
    last = i + high;
  }
  for (; i < length; ++i) {
    if (a[i] == b[i]) continue;
    if (first < 0) first = i;
    last = i;
  }
  return first >= 0;
}

struct Run {
  int first = 0, last = 0;  // tile columns
  std::size_t rectangle = 0;
};

}  // namespace

std::vector<ScreenRectangle> ScreenChanges::rectangles(int width, int height) const {
  std::vector<ScreenRectangle> result;
  width = std::min(width, MAX_WIDTH);
  height = std::min(height, MAX_HEIGHT);
  if (width <= 0 || height <= 0 || empty()) return result;
  if (everything_) return {{0, 0, width, height}};
  const int bands = (height + TILE_HEIGHT - 1) / TILE_HEIGHT;
  const std::uint64_t shown = column_mask(0, (width + TILE_WIDTH - 1) / TILE_WIDTH - 1);
  // Runs of the row of tiles above, which a run of the same columns extends.
  std::vector<Run> above, here;
  for (int band = 0; band < bands; ++band) {
    std::uint64_t bits = bands_[static_cast<std::size_t>(band)] & shown;
    here.clear();
    while (bits != 0) {
      const int first = std::countr_zero(bits);
      const int last = first + std::countr_one(bits >> first) - 1;
      bits &= ~column_mask(first, last);
      const auto same = std::find_if(above.begin(), above.end(),
                                     [&](const Run& run) { return run.first == first && run.last == last; });
      if (same != above.end()) {
        result[same->rectangle].height += TILE_HEIGHT;
        here.push_back(*same);
      } else {
        here.push_back({first, last, result.size()});
        result.push_back({first * TILE_WIDTH, band * TILE_HEIGHT, (last - first + 1) * TILE_WIDTH, TILE_HEIGHT});
      }
    }
    std::swap(above, here);
  }
  for (ScreenRectangle& r : result) {
    r.width = std::min(r.width, width - r.x);
    r.height = std::min(r.height, height - r.y);
  }
  return result;
}

const std::vector<ScreenRectangle>& ShownPicture::update(const Machine& machine, bool whole) {
  changed_.clear();
  const ScreenChanges& changes = machine.screen_changes;
  if (!whole && changes.empty()) return changed_;
  // What the machine shows: the graphics screen as it is, or the text screen
  // drawn in its font.
  int width = SCREEN_WIDTH, height = SCREEN_HEIGHT;
  const std::uint8_t* source = machine.pixels.data();
  const Rgb6* palette = machine.palette.data();
  std::size_t colours = machine.palette.size();
  if (machine.mode != ScreenMode::GRAPHICS) {
    text_ = render_screen(machine);
    width = text_.width;
    height = text_.height;
    source = text_.indexes.data();
    palette = text_.palette.data();
    colours = text_.palette.size();
  }
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  whole_ = whole || changes.everything() || width != picture_.width || height != picture_.height ||
           !std::equal(palette, palette + colours, picture_.palette.begin(), picture_.palette.end());
  if (whole_) {
    picture_.width = width;
    picture_.height = height;
    picture_.indexes.assign(source, source + pixels);
    picture_.palette.assign(palette, palette + colours);
    changed_.push_back({0, 0, width, height});
    return changed_;
  }
  const auto stride = static_cast<std::size_t>(width);
  for (const ScreenRectangle& r : changes.rectangles(width, height)) {
    int top = -1, bottom = -1, left = r.x + r.width, right = r.x - 1;
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::size_t at = y * stride + static_cast<std::size_t>(r.x);
      int first = 0, last = 0;
      if (!differing_span(&picture_.indexes[at], &source[at], r.width, first, last)) continue;
      if (top < 0) top = y;
      bottom = y;
      left = std::min(left, r.x + first);
      right = std::max(right, r.x + last);
    }
    if (top < 0) continue;
    const ScreenRectangle differing{left, top, right - left + 1, bottom - top + 1};
    for (int y = differing.y; y < differing.y + differing.height; ++y) {
      const std::size_t at = y * stride + static_cast<std::size_t>(differing.x);
      std::memcpy(&picture_.indexes[at], &source[at], static_cast<std::size_t>(differing.width));
    }
    changed_.push_back(differing);
  }
  return changed_;
}

}  // namespace vortan
