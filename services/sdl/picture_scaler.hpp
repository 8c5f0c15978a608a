// Nearest-neighbour scaling of the machine's indexed picture into the 32-bit
// pixels of a window, one rectangle of the picture at a time, so a present
// converts and scales only what changed.
//
// Each window pixel of the place the picture fills shows the picture pixel
// under its centre, in SDL's own fixed-point steps (16 fraction bits, the
// first step at half a pixel), so the picture is the one SDL's software
// scaling drew, pixel for pixel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sdl/window_geometry.hpp"
#include "vortan/render.hpp"
#include "vortan/screen_changes.hpp"

namespace vortan::sdl {

// The picture pixel a window pixel `d` of `window_length` shows, of a
// picture `picture_length` long (along one axis).
int nearest_source(int d, int picture_length, int window_length);

class PictureScaler {
 public:
  // A picture of `width` x `height` placed at `place` in the window.
  void set_geometry(int width, int height, const Rectangle& place);
  bool has_geometry(int width, int height, const Rectangle& place) const {
    return width == width_ && height == height_ && place == place_;
  }

  // Writes the window pixels that picture rectangle `r` covers into `target`
  // (the window's pixels, `pitch` bytes a row, 4 bytes a pixel), each the
  // colour `colours` gives its picture index; returns the window rectangle
  // written (empty when `r` covers no window pixel, in a shrunk picture).
  Rectangle draw(const IndexedPicture& picture, const std::array<std::uint32_t, 256>& colours, const ScreenRectangle& r,
                 std::uint8_t* target, int pitch) const;

 private:
  int width_ = 0, height_ = 0;
  Rectangle place_;
  // For each window column and row of the place: the picture column or row.
  std::vector<int> source_x_, source_y_;
  // For each picture column and row, and one past the last: the first window
  // column or row (relative to the place) that shows it or a later one.
  std::vector<int> first_x_, first_y_;
};

}  // namespace vortan::sdl
