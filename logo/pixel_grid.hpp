// A small grid of palette indexes read back from the top-left corner of the
// screen: the speckle, the name and the word, captured before the animation
// and set pixel by pixel behind the sweeps.
#pragma once

#include <array>
#include <cstdint>

#include "vortan/services.hpp"

namespace vortan::logo {

inline constexpr int GRID_ROWS = 7;
inline constexpr int GRID_MAX_COLUMNS = 71;

struct PixelGrid {
  int columns = 0;
  // Element (column, row) at column * GRID_ROWS + row.
  std::array<std::uint8_t, GRID_MAX_COLUMNS * GRID_ROWS> values{};

  int at(int column, int row) const { return values[static_cast<std::size_t>(column * GRID_ROWS + row)]; }
};

// Fills the grid's first `columns` columns (at most GRID_MAX_COLUMNS) from the
// screen pixels (column, row), rows 0..6.
void capture_grid(const Services& services, PixelGrid& grid, int columns);

}  // namespace vortan::logo
