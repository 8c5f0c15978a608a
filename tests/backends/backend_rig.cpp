/*
 * Builds headless machines for the tests and reads back what they leave: PNG files with their
 * palette indexes unconverted, and the typed-key queue.
 */
#include "backend_rig.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace vortan::testing {

HeadlessMachine::HeadlessMachine(const std::string& script, headless::HeadlessOptions options) {
  // The backend comes first because the services are built on it. The struct's member order then
  // destroys the services before the backend, and the scratch directory last.
  backend = headless::make_headless_backend(headless::parse_script(script, "test script"), options);
  services = std::make_unique<Services>(*backend, "", FilePlaces{directory.path(), {}});
}

PngContents read_png(const std::filesystem::path& path) {
  PngContents contents;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    // ADD_FAILURE marks the test as failed but lets it run on, so the caller goes on with an empty
    // picture of size 0 by 0.
    ADD_FAILURE() << "no file " << path;
    return contents;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  // libpng reports an error in any later call by jumping back here with a non-zero value. The
  // pointers freed below are set before this point and not changed after it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    ADD_FAILURE() << "not a readable PNG: " << path;
    return {};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  contents.width = static_cast<int>(png_get_image_width(png, info));
  contents.height = static_cast<int>(png_get_image_height(png, info));
  contents.bit_depth = png_get_bit_depth(png, info);
  contents.colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) != 0) {
    for (int i = 0; i < entries; ++i) contents.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  }
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  contents.indexes.resize(row_bytes * static_cast<std::size_t>(contents.height));
  rows.resize(static_cast<std::size_t>(contents.height));
  // The row pointers point into indexes, which must not be resized from here on. An 8-bit picture
  // of 320 by 200 has 320 bytes a row, 64000 in all.
  for (int y = 0; y < contents.height; ++y) rows[static_cast<std::size_t>(y)] = &contents.indexes[y * row_bytes];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return contents;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    // This tells a variable that was set to an empty text from one that was not set; the
    // destructor restores the two differently.
    had_value_ = true;
    old_value_ = old;
  }
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  if (had_value_) {
    setenv(name_.c_str(), old_value_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

std::vector<std::string> queued_keys(Services& services) {
  std::vector<std::string> keys;
  for (std::string key = services.read_key(); !key.empty(); key = services.read_key()) keys.push_back(key);
  return keys;
}

}  // namespace vortan::testing
