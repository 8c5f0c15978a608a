// Filling, copying and XOR-ing a rectangle of the graphics screen row by row,
// for the small rectangles most boxes, lines and sprites are (a few to a few
// dozen pixels wide). The width is looked at once per rectangle, not once per
// row, and a row is a few word-sized loads and stores instead of a call or a
// byte loop.
//
//   with_rows_of(width, pitch, [&](const auto& rows) {
//     rows.fill(target, height, colour);
//     rows.copy(target, source, height);     // source rows `width` apart
//     rows.xor_onto(target, source, height);
//   });
//
// Target rows are `pitch` apart and never overlap the source.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vortan::detail {

template <typename Word>
inline Word load(const std::uint8_t* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

template <typename Word>
inline void store(std::uint8_t* p, Word w) {
  std::memcpy(p, &w, sizeof w);
}

// A word with every byte `colour`.
template <typename Word>
inline Word repeated(std::uint8_t colour) {
  return static_cast<Word>(0x0101010101010101ull * colour);
}

// The word that keeps the bytes of a Word at [skip, sizeof(Word)) in memory
// order and clears the first `skip` (0 <= skip < sizeof(Word)).
template <typename Word>
inline Word keep_after(std::size_t skip) {
  // All of a Word's bits, shifted as an unsigned 64-bit number.
  constexpr std::uint64_t ones = static_cast<Word>(~Word{0});
  const unsigned bits = static_cast<unsigned>(skip * 8);
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<Word>(ones << bits);
  } else {
    return static_cast<Word>(ones >> bits);
  }
}

// Rows of one pixel.
struct PixelRows {
  std::size_t pitch;

  [[gnu::always_inline]] void fill(std::uint8_t* row, int height, std::uint8_t colour) const {
    for (; height > 0; --height, row += pitch) *row = colour;
  }
  [[gnu::always_inline]] void copy(std::uint8_t* target, const std::uint8_t* source, int height) const {
    for (; height > 0; --height, target += pitch, ++source) *target = *source;
  }
  [[gnu::always_inline]] void xor_onto(std::uint8_t* target, const std::uint8_t* source, int height) const {
    for (; height > 0; --height, target += pitch, ++source) *target ^= *source;
  }
};

// Rows of sizeof(Word) to 2 * sizeof(Word) pixels: two words, the first at
// the row's start and the last ending at its end, which may overlap. Where
// they do, XOR masks the last word's source bytes to 0 so that no pixel is
// XOR-ed twice.
template <typename Word>
struct WordRows {
  std::size_t pitch, width;

  [[gnu::always_inline]] void fill(std::uint8_t* row, int height, std::uint8_t colour) const {
    const auto w = repeated<Word>(colour);
    for (; height > 0; --height, row += pitch) store(row, w), store(row + width - sizeof(Word), w);
  }
  [[gnu::always_inline]] void copy(std::uint8_t* target, const std::uint8_t* source, int height) const {
    const std::size_t last = width - sizeof(Word);
    for (; height > 0; --height, target += pitch, source += width) {
      store(target, load<Word>(source));
      store(target + last, load<Word>(source + last));
    }
  }
  [[gnu::always_inline]] void xor_onto(std::uint8_t* target, const std::uint8_t* source, int height) const {
    constexpr std::size_t size = sizeof(Word);
    const std::size_t last = width - size, overlap = 2 * size - width;  // 0 <= overlap <= size
    const Word mask = overlap == size ? Word{0} : keep_after<Word>(overlap);
    for (; height > 0; --height, target += pitch, source += width) {
      store(target, static_cast<Word>(load<Word>(target) ^ load<Word>(source)));
      store(target + last, static_cast<Word>(load<Word>(target + last) ^ (load<Word>(source + last) & mask)));
    }
  }
};

// Rows of more than 16 pixels: the library's fill and copy, and XOR in whole
// 8-byte words and a last word masked as above.
struct LongRows {
  std::size_t pitch, width;

  [[gnu::always_inline]] void fill(std::uint8_t* row, int height, std::uint8_t colour) const {
    for (; height > 0; --height, row += pitch) std::memset(row, colour, width);
  }
  [[gnu::always_inline]] void copy(std::uint8_t* target, const std::uint8_t* source, int height) const {
    for (; height > 0; --height, target += pitch, source += width) std::memcpy(target, source, width);
  }
  [[gnu::always_inline]] void xor_onto(std::uint8_t* target, const std::uint8_t* source, int height) const {
    const std::size_t whole = width / 8 * 8, last = width - 8;
    const std::uint64_t mask = width == whole ? 0 : keep_after<std::uint64_t>(whole - last);
    for (; height > 0; --height, target += pitch, source += width) {
      for (std::size_t i = 0; i < whole; i += 8) {
        store(target + i, load<std::uint64_t>(target + i) ^ load<std::uint64_t>(source + i));
      }
      store(target + last, load<std::uint64_t>(target + last) ^ (load<std::uint64_t>(source + last) & mask));
    }
  }
};

// The longest row the word operations take.
inline constexpr int SHORT_ROW = 16;

// Calls rows(r) with the row operations for rows of 1 to SHORT_ROW pixels,
// `pitch` apart: one pixel, or the widest word of 2, 4 or 8 bytes that fits.
template <typename Rows>
[[gnu::always_inline]] inline void with_short_rows_of(std::size_t width, std::size_t pitch, Rows rows) {
  if (width >= 8) rows(WordRows<std::uint64_t>{pitch, width});
  else if (width >= 4) rows(WordRows<std::uint32_t>{pitch, width});
  else if (width >= 2) rows(WordRows<std::uint16_t>{pitch, width});
  else rows(PixelRows{pitch});
}

// The same for rows of any width >= 1.
template <typename Rows>
[[gnu::always_inline]] inline void with_rows_of(std::size_t width, std::size_t pitch, Rows rows) {
  if (width > SHORT_ROW) rows(LongRows{pitch, width});
  else with_short_rows_of(width, pitch, rows);
}

// `height` rows of `width` >= 1 pixels of `colour` from `row`, rows `pitch`
// apart.
[[gnu::always_inline]] inline void fill_rows(std::uint8_t* row, std::size_t pitch, std::size_t width, int height,
                                             std::uint8_t colour) {
  with_rows_of(width, pitch, [&](const auto& rows) { rows.fill(row, height, colour); });
}

// Copies `height` rows of `width` >= 1 pixels from `source` (rows `width`
// apart) to `target` (rows `pitch` apart).
[[gnu::always_inline]] inline void copy_rows(std::uint8_t* target, std::size_t pitch, const std::uint8_t* source,
                                             std::size_t width, int height) {
  with_rows_of(width, pitch, [&](const auto& rows) { rows.copy(target, source, height); });
}

// target ^= source over `height` rows of `width` >= 1 pixels, source rows
// `width` apart and target rows `pitch` apart.
[[gnu::always_inline]] inline void xor_rows(std::uint8_t* target, std::size_t pitch, const std::uint8_t* source,
                                            std::size_t width, int height) {
  with_rows_of(width, pitch, [&](const auto& rows) { rows.xor_onto(target, source, height); });
}

}  // namespace vortan::detail
