// The changed tiles of the picture as rectangles, and the rectangles in which
// two pictures really differ.
#include "vortan/screen_changes.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "vortan/render.hpp"

namespace vortan {
namespace {

// Tile columns first..last as a mask.
std::uint64_t column_mask(int first, int last) { return (~std::uint64_t{0} >> (63 - (last - first))) << first; }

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

std::vector<ScreenRectangle> rectangles_that_differ(const IndexedPicture& shown, const IndexedPicture& picture,
                                                    const std::vector<ScreenRectangle>& rectangles) {
  if (shown.width != picture.width || shown.height != picture.height || shown.palette != picture.palette) {
    return rectangles;
  }
  std::vector<ScreenRectangle> result;
  const auto width = static_cast<std::size_t>(picture.width);
  for (const ScreenRectangle& r : rectangles) {
    int top = -1, bottom = -1, left = r.x + r.width, right = r.x - 1;
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::uint8_t* a = &shown.indexes[y * width + static_cast<std::size_t>(r.x)];
      const std::uint8_t* b = &picture.indexes[y * width + static_cast<std::size_t>(r.x)];
      if (std::memcmp(a, b, static_cast<std::size_t>(r.width)) == 0) continue;
      if (top < 0) top = y;
      bottom = y;
      int first = 0, last = r.width - 1;
      while (a[first] == b[first]) ++first;
      while (a[last] == b[last]) --last;
      left = std::min(left, r.x + first);
      right = std::max(right, r.x + last);
    }
    if (top >= 0) result.push_back({left, top, right - left + 1, bottom - top + 1});
  }
  return result;
}

}  // namespace vortan
