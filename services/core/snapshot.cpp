#include "core/snapshot.hpp"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "vortan/file_store.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

// libpng reports errors by longjmp; everything that owns memory is made
// before setjmp, so nothing with a destructor is skipped by the jump.
void append_to_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void no_flush(png_structp) {}

bool write_png_file(std::string* bytes, const IndexedPicture& picture, const std::vector<png_color>& palette,
                    std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, bytes, append_to_bytes, no_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void write_indexed_png(const IndexedPicture& picture, const std::filesystem::path& path) {
  std::vector<png_color> palette;
  palette.reserve(picture.palette.size());
  for (const Rgb6& colour : picture.palette) {
    palette.push_back({palette_component_8bit(colour.red), palette_component_8bit(colour.green),
                       palette_component_8bit(colour.blue)});
  }
  // PLTE holds 1 to 256 entries and every index must have one.
  if (palette.empty() || palette.size() > 256) {
    throw ServiceError("Bad picture", path.string() + ": a palette of " + std::to_string(palette.size()) + " colours");
  }
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.indexes.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    throw ServiceError("Bad picture", path.string() + ": pixels do not match the size");
  }
  for (std::uint8_t index : picture.indexes) {
    if (index >= palette.size()) {
      throw ServiceError("Bad picture",
                         path.string() + ": colour index " + std::to_string(index) + " outside the palette");
    }
  }
  // libpng takes row pointers to non-const bytes but only reads them.
  auto* pixels = const_cast<std::uint8_t*>(picture.indexes.data());
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    rows[static_cast<std::size_t>(y)] = pixels + static_cast<std::size_t>(y) * picture.width;
  }

  // Made whole in memory, then written in one step: a full disk leaves no
  // empty or cut picture, and the error says why.
  std::string bytes;
  if (!write_png_file(&bytes, picture, palette, rows)) throw ServiceError("Bad picture", path.string());
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  write_file_safely(folder, path.filename().string(), bytes);
}

void write_snapshot(const Machine& machine, const std::string& base) {
  write_indexed_png(render_screen(machine), base + ".png");
  if (machine.mode != ScreenMode::TEXT) return;
  std::ofstream text(base + ".txt", std::ios::binary);
  for (const std::string& line : text_screen_lines(machine)) text << line << '\n';
  // Closing flushes the stream, so the one test below covers opening, writing and flushing.
  text.close();
  if (!text) throw ServiceError("Path/File access error", "snapshot " + base + ".txt");
}

}  // namespace vortan
