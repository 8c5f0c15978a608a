// What the page's canvas shows, kept as 32-bit RGBA pixels: the 320x200
// screen through its palette, or the text screen as 8 x 16 cells a character.
// Each update converts what changed and says which rectangle that is, so the
// page copies only that.
#pragma once

#include <cstdint>
#include <vector>

#include "vortan/machine.hpp"

namespace vortan::web {

struct PictureRegion {
  int x = 0, y = 0, width = 0, height = 0;  // empty when nothing changed
};

class WebPicture {
 public:
  // Brings the pixels up to what the machine shows; `whole` converts every
  // pixel (a new program, the page resized).
  PictureRegion update(const Machine& machine, bool whole);
  const std::uint32_t* rgba() const { return rgba_.data(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::vector<std::uint32_t> rgba_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace vortan::web
