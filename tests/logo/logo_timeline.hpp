// Where the logo's steps fall, counted in display refreshes from the start:
// refresh r runs from (r - 1) / 70 s to r / 70 s, and every step of the
// animations lasts one refresh.
#pragma once

#include <string>

#include "tests/support/reference_random.hpp"
#include "tests/support/snapshots.hpp"

namespace vortan::logo::testing {

inline constexpr int STATIC_REFRESHES = 20;                       // three bursts and the bands, 5 each
inline constexpr int GROW_FIRST = STATIC_REFRESHES + 1;           // i = 0 .. 100
inline constexpr int SWEEP_RIGHT_FIRST = GROW_FIRST + 101;        // x = 40 .. 280
inline constexpr int SWEEP_LEFT_FIRST = SWEEP_RIGHT_FIRST + 241;  // x = 280 .. 40
inline constexpr int SHRINK_FIRST = SWEEP_LEFT_FIRST + 241;       // i = 0 .. 100
inline constexpr int PAUSE_FIRST = SHRINK_FIRST + 101;            // 70 refreshes
inline constexpr int UNFOLD_FIRST = PAUSE_FIRST + 70;             // i = 0 .. 31
inline constexpr int FADE_FIRST = UNFOLD_FIRST + 32;              // i = 32 .. 64
inline constexpr int HOLD_FIRST = FADE_FIRST + 33;                // 140 refreshes
inline constexpr int LAST_STATIC_FIRST = HOLD_FIRST + 140;
inline constexpr int LAST_REFRESH = LAST_STATIC_FIRST + STATIC_REFRESHES - 1;
static_assert(LAST_REFRESH == 999);

// The middle of refresh r, in seconds.
inline double middle_of(int refresh) { return (refresh - 0.5) / 70.0; }
inline double end_of(int refresh) { return refresh / 70.0; }

// A script line at the middle of refresh r.
inline std::string at_refresh(int refresh, const std::string& event) {
  return "at " + std::to_string(middle_of(refresh)) + " " + event + "\n";
}

// The generator as the rules give it, for expected pictures.
using test_support::ReferenceRandom;

// The 80 speckle dots as a 71 x 7 grid placed at (left, top).
void put_speckle(test_support::Screen& screen, int left, int top);
// "Mol-Dravo" where the sweep leaves it: x 120..190, y 96..102.
void put_name(test_support::Screen& screen);
// "Software" where it unfolds: x 124..186, y 109..115.
void put_word(test_support::Screen& screen);

}  // namespace vortan::logo::testing
