/*
 * Reads 8-bit palette PNGs through libpng into colour indexes and 6-bit palette entries, and
 * compares 320x200 pictures with expected screens. A decoded picture and a live machine both go
 * through the same row-by-row scan, which takes a bare pointer, so a picture's size is checked
 * before its data is handed over. Failure to read a picture is thrown as std::runtime_error, while
 * differing pixels are returned as a result for the caller to report.
 */
#include "tests/support/snapshots.hpp"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace vortan::test_support {
namespace {

// `pixels` must point at SCREEN_WIDTH * SCREEN_HEIGHT bytes; nothing here can check that.
ScreenDifference compare_indexes(const std::uint8_t* pixels, const Screen& expected) {
  ScreenDifference difference;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
      if (pixels[i] == expected[i]) continue;
      // The old count is tested, so the position and colours are stored for the first mismatch in
      // reading order and later ones just add to the count.
      if (difference.count++ == 0) {
        difference.first_x = x;
        difference.first_y = y;
        difference.actual = pixels[i];
        difference.wanted = expected[i];
      }
    }
  }
  return difference;
}

}  // namespace

// Both corners belong to the box: (0, 0)-(9, 0) is ten pixels. A box with x2 < x1 or y2 < y1
// counts 0.
int Snapshot::count(int x1, int y1, int x2, int y2, int colour) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += at(x, y) == colour ? 1 : 0;
  }
  return n;
}

namespace {

// Reads an 8-bit indexed PNG into `picture`; false on a libpng error or a
// picture of another kind.
bool read_indexed_png(std::FILE* file, Snapshot& picture) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this setjmp with a nonzero value, so a failure in
  // the calls below also frees both structures here and returns false.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  // The identity transform keeps the stored palette indexes instead of expanding them to colours.
  // The rows belong to the libpng structures, so they are copied out before those are destroyed.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  if (indexed) {
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    png_bytepp rows = png_get_rows(png, info);
    picture.indexes.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
      std::copy(rows[y], rows[y] + picture.width,
                picture.indexes.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
    }
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i) {
      // The 8-bit components hold the 6-bit value in their top bits.
      picture.palette.push_back({static_cast<std::uint8_t>(colours[i].red >> 2),
                                 static_cast<std::uint8_t>(colours[i].green >> 2),
                                 static_cast<std::uint8_t>(colours[i].blue >> 2)});
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return indexed;
}

}  // namespace

Snapshot read_snapshot(const std::filesystem::path& path) {
  // Closes the file on the throwing paths too; a null pointer is never passed to fclose.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw std::runtime_error("no picture " + path.string());
  Snapshot picture;
  if (!read_indexed_png(file.get(), picture)) {
    throw std::runtime_error("not an 8-bit indexed picture: " + path.string());
  }
  return picture;
}

void put_font_text(Screen& screen, const std::string& text, int x, int y, int columns, int rows, std::uint8_t colour) {
  const auto& font = font_8x8();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Column 10 falls in the second character, at bit 0x80 >> 2 = 0x20. Asking for more columns
      // than the text has makes at() throw std::out_of_range.
      const auto character = static_cast<unsigned char>(text.at(static_cast<std::size_t>(column / 8)));
      // A glyph is eight bytes, one a row, so `rows` above 8 would run into the next character's
      // glyph.
      const std::uint8_t bits = font[static_cast<std::size_t>(character) * 8 + static_cast<std::size_t>(row)];
      if (bits & (0x80 >> (column % 8))) at(screen, x + column, y + row) = colour;
    }
  }
}

ScreenDifference compare_screen(const IndexedPicture& picture, const Screen& expected) {
  if (picture.width != SCREEN_WIDTH || picture.height != SCREEN_HEIGHT) {
    throw std::runtime_error("not a 320x200 picture");
  }
  return compare_indexes(picture.indexes.data(), expected);
}

ScreenDifference compare_screen(const Machine& machine, const Screen& expected) {
  return compare_indexes(machine.pixels.data(), expected);
}

}  // namespace vortan::test_support
