// A sprite moved one pixel: erased where it stood by a box of its own size
// and drawn where it goes, in one pass over the image's rows. Where the box
// and the image overlap, the erased 0 XOR-ed with the image is the image, so
// those pixels are copied whatever the mode; the box's row or column that the
// image left becomes 0; the image's row or column beyond the box is drawn in
// its mode. The pixels are those of fill_box(box, 0) and then draw_image.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pixel_rows.hpp"

namespace vortan::detail {

// `target` is the image's top-left pixel on a screen of rows `pitch` apart;
// the image is `width` (1 to SHORT_ROW) by `height` >= 1 pixels, rows
// `width` apart from `source`.
template <typename Rows>
[[gnu::always_inline]] inline void draw_rows(const Rows& rows, std::uint8_t* target, const std::uint8_t* source,
                                             int height, bool xor_mode) {
  if (xor_mode) {
    rows.xor_onto(target, source, height);
  } else {
    rows.copy(target, source, height);
  }
}

// The box stood one row above the image (`down`) or one row below it.
[[gnu::always_inline]] inline void moved_a_row(std::uint8_t* target, std::size_t pitch, const std::uint8_t* source,
                                               int width, int height, bool down, bool xor_mode) {
  const auto w = static_cast<std::size_t>(width);
  const auto last = static_cast<std::size_t>(height - 1);
  with_short_rows_of(
      w, pitch, [&](const auto& rows) __attribute__((always_inline)) {
        if (down) {
          rows.fill(target - pitch, 1, 0);
          rows.copy(target, source, height - 1);
          draw_rows(rows, target + last * pitch, source + last * w, 1, xor_mode);
        } else {
          draw_rows(rows, target, source, 1, xor_mode);
          rows.copy(target + pitch, source + w, height - 1);
          rows.fill(target + (last + 1) * pitch, 1, 0);
        }
      });
}

// The box stood one column left of the image (`right`) or one column right
// of it: each row is copied, then its pixel beyond the box XOR-ed with what
// was under it (in XOR mode), and the box's pixel the image left erased.
[[gnu::always_inline]] inline void moved_a_column(std::uint8_t* target, std::size_t pitch, const std::uint8_t* source,
                                                  int width, int height, bool right, bool xor_mode) {
  const auto w = static_cast<std::ptrdiff_t>(width);
  const std::ptrdiff_t beyond = right ? w - 1 : 0, left_behind = right ? -1 : w;
  with_short_rows_of(
      static_cast<std::size_t>(width), pitch, [&](const auto& rows) __attribute__((always_inline)) {
        if (xor_mode) {
          for (int row = height; row > 0; --row, target += pitch, source += w) {
            const std::uint8_t under = target[beyond];
            rows.copy(target, source, 1);
            target[beyond] ^= under;
            target[left_behind] = 0;
          }
        } else {
          for (int row = height; row > 0; --row, target += pitch, source += w) {
            rows.copy(target, source, 1);
            target[left_behind] = 0;
          }
        }
      });
}

}  // namespace vortan::detail
