// Where the title's steps fall, counted in clock ticks of 1/18.2 s from the
// start (the runs start on a tick). Every wait lasts whole ticks: 0.05 s and
// 0.01 s one tick, 1 s 19 ticks, 2 s 37 ticks (the first reading at least
// that far past the one on entry).
#pragma once

#include <string>

namespace vortan::title::testing {

inline constexpr int ZOOM_END = 15;                   // frame i ends at tick i
inline constexpr int HOLD_END = ZOOM_END + 37;        // the final frame held 2 s
inline constexpr int TRAIL_FADE_END = HOLD_END + 41;  // v = 41 .. 1
inline constexpr int CREDIT_IN_END = TRAIL_FADE_END + 64;
inline constexpr int CREDIT_HOLD_END = CREDIT_IN_END + 19;
inline constexpr int TITLE_FADE_END = CREDIT_HOLD_END + 42;  // v = 41 .. 0
inline constexpr int CREDIT_OUT_END = TITLE_FADE_END + 64;
inline constexpr int CLOSING_IN_END = CREDIT_OUT_END + 64;
inline constexpr int CLOSING_HOLD_END = CLOSING_IN_END + 37;
inline constexpr int CLOSING_OUT_END = CLOSING_HOLD_END + 64;
static_assert(CLOSING_OUT_END == 447);  // about 24.6 s

inline constexpr double TICK = 1.0 / 18.2;
// Tick k runs from (k - 1) ticks to k ticks after the start.
inline double tick_end(int k) { return k * TICK; }
inline double tick_middle(int k) { return (k - 0.5) * TICK; }
inline std::string at_tick(int k, const std::string& event) {
  return "at " + std::to_string(tick_middle(k)) + " " + event + "\n";
}

}  // namespace vortan::title::testing
