// Figures from the diagnostics records, printed one a line as
// "name value unit" so that scripts can pick them out.
#pragma once

#include <string_view>
#include <vector>

#include "measure/diagnostics_backend.hpp"

namespace vortan::measure {

struct Spread {
  std::size_t count = 0;
  double mean = 0, median = 0, p95 = 0, p99 = 0, min = 0, max = 0;
};
Spread spread_of(std::vector<double> values);

void print_figure(std::string_view name, double value, std::string_view unit);
// name_count, name_mean, name_median, name_p95, name_p99, name_max, each
// scaled by `scale` (1000 for milliseconds).
void print_spread(std::string_view name, const Spread& spread, double scale, std::string_view unit);

// Main-loop passes between two timeline times: their delay waits of
// `pass_units` delay units. Periods are taken between passes that waited for
// nothing else (a pass that plays a tone waits for it and is counted apart).
void report_pacing(const DiagnosticsBackend& backend, double from, double to, double pass_units);
// Presents between two times: how many, the most in any one second, the
// shortest time between two, against the refresh rate.
void report_presents(const DiagnosticsBackend& backend, double from, double to, double refresh_rate);
// Tones between two times: how late the program handed each one over
// against the moment it is to sound, the gaps between tones that follow one
// another, and the waits for the tone before.
void report_tones(const DiagnosticsBackend& backend, double from, double to);
// Key presses and the first present that showed their effect.
void report_latency(const DiagnosticsBackend& backend, double refresh_rate, double pass_seconds);

}  // namespace vortan::measure
