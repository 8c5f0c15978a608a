// Filling, copying and XOR-ing a rectangle of the graphics screen row by row,
// for the small rectangles most boxes, lines and sprites are (a few to a few
// dozen pixels wide). The width is looked at once per rectangle, not once per
// row, and a row is a few word-sized loads and stores instead of a call or a
// byte loop.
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

// Calls rows(Word{}) with the widest word of 2, 4 or 8 bytes that fits in a
// row of `width` (2 to 16) pixels.
template <typename Rows>
[[gnu::always_inline]] inline void with_word_for(std::size_t width, Rows rows) {
  if (width >= 8) rows(std::uint64_t{});
  else if (width >= 4) rows(std::uint32_t{});
  else rows(std::uint16_t{});
}

// `height` rows of `width` >= 1 pixels of `colour` from `row`, rows `pitch`
// apart. Rows of 2 to 16 pixels are two stores that may overlap.
[[gnu::always_inline]] inline void fill_rows(std::uint8_t* row, std::size_t pitch, std::size_t width, int height,
                                             std::uint8_t colour) {
  if (width > 16) {
    for (; height > 0; --height, row += pitch) std::memset(row, colour, width);
  } else if (width >= 2) {
    with_word_for(width, [&]<typename Word>(Word) {
      const auto w = repeated<Word>(colour);
      for (; height > 0; --height, row += pitch) store(row, w), store(row + width - sizeof(Word), w);
    });
  } else {
    for (; height > 0; --height, row += pitch) *row = colour;
  }
}

// Copies `height` rows of `width` >= 1 pixels from `source` (rows `width`
// apart) to `target` (rows `pitch` apart); the two do not overlap. Rows of 2
// to 16 pixels are two copies that may overlap.
[[gnu::always_inline]] inline void copy_rows(std::uint8_t* target, std::size_t pitch, const std::uint8_t* source,
                                             std::size_t width, int height) {
  if (width > 16) {
    for (; height > 0; --height, target += pitch, source += width) std::memcpy(target, source, width);
  } else if (width >= 2) {
    with_word_for(width, [&]<typename Word>(Word) {
      const std::size_t last = width - sizeof(Word);
      for (; height > 0; --height, target += pitch, source += width) {
        store(target, load<Word>(source));
        store(target + last, load<Word>(source + last));
      }
    });
  } else {
    for (; height > 0; --height, target += pitch, ++source) *target = *source;
  }
}

// target ^= source over `height` rows of `width` >= 1 pixels, source rows
// `width` apart and target rows `pitch` apart. A row of 2 to 16 pixels is two
// words, the first at its start and the last ending at its end; where the two
// overlap, the last word's source bytes are masked to 0 so that no pixel is
// XOR-ed twice. Longer rows are whole 8-byte words and a last word masked the
// same way.
[[gnu::always_inline]] inline void xor_rows(std::uint8_t* target, std::size_t pitch, const std::uint8_t* source,
                                            std::size_t width, int height) {
  if (width > 16) {
    const std::size_t whole = width / 8 * 8, last = width - 8;
    const std::uint64_t mask = width == whole ? 0 : keep_after<std::uint64_t>(whole - last);
    for (; height > 0; --height, target += pitch, source += width) {
      for (std::size_t i = 0; i < whole; i += 8) {
        store(target + i, load<std::uint64_t>(target + i) ^ load<std::uint64_t>(source + i));
      }
      store(target + last, load<std::uint64_t>(target + last) ^ (load<std::uint64_t>(source + last) & mask));
    }
  } else if (width >= 2) {
    with_word_for(width, [&]<typename Word>(Word) {
      constexpr std::size_t size = sizeof(Word);
      const std::size_t last = width - size, overlap = 2 * size - width;  // 0 <= overlap <= size
      const Word mask = overlap == size ? Word{0} : keep_after<Word>(overlap);
      for (; height > 0; --height, target += pitch, source += width) {
        store(target, static_cast<Word>(load<Word>(target) ^ load<Word>(source)));
        store(target + last, static_cast<Word>(load<Word>(target + last) ^ (load<Word>(source + last) & mask)));
      }
    });
  } else {
    for (; height > 0; --height, target += pitch, ++source) *target ^= *source;
  }
}

}  // namespace vortan::detail
