// Which parts of the shown picture changed since a backend last presented it.
//
// The services mark every part of the picture that a drawing call may have
// changed, at the moment they change it; a palette change, a change of screen
// mode or text width, and the first picture mark everything. A backend that
// shows the screen (a window, a web page) reads the marks when it presents,
// through the ShownPicture of render.hpp, which keeps the picture it last
// showed and gives back the parts of the marked rectangles that really
// differ from it, and then clears them:
//
//   const std::vector<ScreenRectangle>& changed = shown.update(machine, whole);
//   for (const ScreenRectangle& r : changed) {
//     ... convert and hand over the pixels of r of shown.picture() ...
//   }
//   machine.screen_changes.clear();
//
// Coordinates are those of render_screen's picture: pixels of the 320x200
// graphics screen, or of the text screen drawn as 8x16 cells (640x400 for 80
// columns). Marks are kept in tiles of TILE_WIDTH x TILE_HEIGHT pixels, so a
// rectangle may take in a few unchanged pixels around what changed, never
// leave out a changed one. A drawing call that leaves pixels as they were
// (an image drawn twice in XOR, say) still marks them.
//
// One backend reads and clears the marks; backends that wrap another leave
// them to the one that presents.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vortan {

// A rectangle of the picture: its left column, top row, and size in pixels.
struct ScreenRectangle {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenRectangle&, const ScreenRectangle&) = default;
};

class ScreenChanges {
 public:
  static constexpr int TILE_WIDTH = 16;
  static constexpr int TILE_HEIGHT = 8;
  // The largest picture: the 80-column text screen, 640x400.
  static constexpr int MAX_WIDTH = 640;
  static constexpr int MAX_HEIGHT = 400;

  // Marks the pixels from (left, top) to (right, bottom), both corners
  // included; the part outside the largest picture is ignored.
  void mark(int left, int top, int right, int bottom) {
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right >= MAX_WIDTH) right = MAX_WIDTH - 1;
    if (bottom >= MAX_HEIGHT) bottom = MAX_HEIGHT - 1;
    if (left > right || top > bottom) return;
    mark_inside(left, top, right, bottom);
  }
  // mark() of a rectangle that lies within the largest picture:
  // 0 <= left <= right < MAX_WIDTH and 0 <= top <= bottom < MAX_HEIGHT.
  void mark_inside(int left, int top, int right, int bottom) {
    // All four are at least 0: tiles by shifts. Tile columns first..last,
    // with last below 63.
    const unsigned first = static_cast<unsigned>(left) / TILE_WIDTH, last = static_cast<unsigned>(right) / TILE_WIDTH;
    const std::uint64_t columns = (std::uint64_t{2} << last) - (std::uint64_t{1} << first);
    std::uint64_t* band = &bands_[static_cast<unsigned>(top) / TILE_HEIGHT];
    std::uint64_t* const end = &bands_[static_cast<unsigned>(bottom) / TILE_HEIGHT];
    for (;; ++band) {
      *band |= columns;
      if (band == end) break;
    }
    marked_ = true;
  }
  void mark_pixel(int x, int y) { mark(x, y, x, y); }
  // Marks the whole picture (a palette or mode change).
  void mark_everything() { everything_ = true; }

  // Nothing changed since the last clear().
  bool empty() const { return !everything_ && !marked_; }
  // The whole picture is to be shown again.
  bool everything() const { return everything_; }

  // The changed part of a picture `width` x `height` as rectangles that do
  // not overlap, top to bottom and left to right within a row of tiles;
  // tiles of equal columns in rows of tiles one below the other join into
  // one rectangle. The whole picture when everything() is true, none when
  // empty().
  std::vector<ScreenRectangle> rectangles(int width, int height) const;

  void clear() {
    if (marked_) bands_.fill(0);
    marked_ = false;
    everything_ = false;
  }

 private:
  static constexpr int BANDS = MAX_HEIGHT / TILE_HEIGHT;
  static_assert(MAX_WIDTH / TILE_WIDTH < 64, "a row of tiles is one 64-bit mask, its last bit spare");

  // One bit per tile column in each row of tiles.
  std::array<std::uint64_t, BANDS> bands_{};
  bool marked_ = false;
  // Until the first present everything is to be shown.
  bool everything_ = true;
};

}  // namespace vortan
