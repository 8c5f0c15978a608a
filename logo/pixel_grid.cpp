/*
 * Copies the screen's top-left pixels into a PixelGrid, rejecting column counts outside 0..71
 * before changing the grid, because the index column * 7 + row must stay below 497.
 */
#include "logo/pixel_grid.hpp"

#include <stdexcept>

namespace vortan::logo {

void capture_grid(const Services& services, PixelGrid& grid, int columns) {
  if (columns < 0 || columns > GRID_MAX_COLUMNS) {
    throw std::invalid_argument("capture_grid: a grid holds at most 71 columns");
  }
  grid.columns = columns;
  for (int row = 0; row < GRID_ROWS; ++row) {
    for (int column = 0; column < columns; ++column) {
      grid.values[static_cast<std::size_t>(column * GRID_ROWS + row)] =
          static_cast<std::uint8_t>(services.read_pixel(column, row));
    }
  }
}

}  // namespace vortan::logo
