/*
 * Paints expected logo pixels, all in colour 6, into the caller's screen without clearing it
 * first.
 */
#include "tests/logo/logo_timeline.hpp"

namespace vortan::logo::testing {

void put_speckle(test_support::Screen& screen, int left, int top) {
  ReferenceRandom random;
  for (int dot = 0; dot < 80; ++dot) {
    // Each dot draws x before y; swapping them would change the picture.
    const int x = random.below(70);
    const int y = random.below(6);
    test_support::at(screen, left + x, top + y) = 6;
  }
}

void put_name(test_support::Screen& screen) { test_support::put_font_text(screen, "Mol-Dravo", 120, 96, 71, 7, 6); }

void put_word(test_support::Screen& screen) { test_support::put_font_text(screen, "Software", 124, 109, 63, 7, 6); }

}  // namespace vortan::logo::testing
