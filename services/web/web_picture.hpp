// What the page's canvas shows, kept as 32-bit RGBA pixels: the 320x200
// screen through its palette, or the text screen as 8 x 16 cells a character.
// Each update converts only the parts that the services marked as changed
// and that differ from the picture it showed before, and says which
// rectangles those are, so the page copies only them (and nothing when
// nothing differs).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vortan/machine.hpp"
#include "vortan/render.hpp"
#include "vortan/screen_changes.hpp"

namespace vortan::web {

class WebPicture {
 public:
  // Brings the pixels up to what the machine shows and returns the
  // rectangles that changed (as x, y, width, height). `whole` converts
  // every pixel (a new program). It reads the machine's marks; the caller
  // clears them once the page has the picture.
  const std::vector<int>& update(const Machine& machine, bool whole);
  const std::uint32_t* rgba() const { return rgba_.data(); }
  int width() const { return shown_.picture().width; }
  int height() const { return shown_.picture().height; }

 private:
  std::vector<std::uint32_t> rgba_;
  ShownPicture shown_;  // what rgba_ shows
  std::array<std::uint32_t, 256> colours_{};
  std::vector<int> regions_;
};

}  // namespace vortan::web
