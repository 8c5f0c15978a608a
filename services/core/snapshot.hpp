// Pictures of the screen as indexed PNG files: 8-bit colour indexes with the
// palette in PLTE, each 6-bit component v stored as (v << 2) | (v >> 4), so
// that both the indexes and the palette read back exactly. Used by the
// headless `snapshot` event and by the window's F12 screenshot.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "vortan/machine.hpp"
#include "vortan/render.hpp"

namespace vortan {

// The 8-bit form of a 6-bit palette component.
constexpr std::uint8_t palette_component_8bit(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Writes the picture; throws ServiceError naming the file when it cannot.
void write_indexed_png(const IndexedPicture& picture, const std::filesystem::path& path);

// Writes `base`.png of what the machine shows and, on the text screen, also
// `base`.txt with its rows as UTF-8 text (one line per row, trailing blanks
// removed).
void write_snapshot(const Machine& machine, const std::string& base);

}  // namespace vortan
