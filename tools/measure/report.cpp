/*
 * Turns a diagnostics backend's wait, present, tone and latency records into printed figures. Each
 * report gathers samples in seconds into vectors, has spread_of reduce them to a Spread, and
 * prints that through print_spread, which scales to milliseconds and ends in print_figure. The
 * pacing, present and tone reports keep records that fall in the span from `from` to `to`; the
 * latency report takes every record. The reports read the backend and keep nothing between calls,
 * so they can run in any order, and the output follows the order of the calls.
 */
#include "measure/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "vortan/services.hpp"

namespace vortan::measure {
namespace {

// Interpolates linearly between the two neighbours of the wanted place; `sorted` must ascend and
// `fraction` lie from 0 to 1. For {10, 20, 30, 40} and 0.95 the place is 2.85, so the result is 30
// + 10 * 0.85 = 38.5.
double percentile(const std::vector<double>& sorted, double fraction) {
  // With no values, size() - 1 below would wrap round to a huge index.
  if (sorted.empty()) return 0;
  const double place = fraction * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(place));
  // At fraction 1 the place is the last index, and the one above it would lie past the end.
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (place - static_cast<double>(below));
}

// Both ends belong to the span, so a record exactly on a boundary shared by two spans counts in
// both.
bool inside(double time, double from, double to) { return time >= from && time <= to; }

// Tones whose start falls within this of the end of the one before follow it.
constexpr double FOLLOWING_TONE_SECONDS = 0.1;

}  // namespace

// Takes its own copy, since sorting must not disturb the caller's order. Empty input gives count 0
// and zeros.
Spread spread_of(std::vector<double> values) {
  Spread spread;
  spread.count = values.size();
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  // The start value 0.0 makes the sum a double; a plain 0 would cut every partial sum to an
  // integer.
  spread.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
  spread.median = percentile(values, 0.5);
  spread.p95 = percentile(values, 0.95);
  spread.p99 = percentile(values, 0.99);
  spread.min = values.front();
  spread.max = values.back();
  return spread;
}

void print_figure(std::string_view name, double value, std::string_view unit) {
  // A string_view need not end in a zero byte, so the length goes along as the precision, which
  // printf takes as an int. Six significant digits are kept: 1234567 prints as 1.23457e+06.
  std::printf("%.*s %.6g %.*s\n", static_cast<int>(name.size()), name.data(), value, static_cast<int>(unit.size()),
              unit.data());
}

void print_spread(std::string_view name, const Spread& spread, double scale, std::string_view unit) {
  const std::string base(name);
  print_figure(base + "_count", static_cast<double>(spread.count), "");
  // The zeros of an empty spread are not measurements, so the count stands alone and scripts must
  // expect the other names to be absent.
  if (spread.count == 0) return;
  print_figure(base + "_mean", spread.mean * scale, unit);
  print_figure(base + "_median", spread.median * scale, unit);
  print_figure(base + "_p95", spread.p95 * scale, unit);
  print_figure(base + "_p99", spread.p99 * scale, unit);
  print_figure(base + "_min", spread.min * scale, unit);
  print_figure(base + "_max", spread.max * scale, unit);
}

// Walks the waits once, sorting each pass into lateness, period, work and drift samples.
// `pass_units` must not be zero, because the period made from it is a divisor below.
void report_pacing(const DiagnosticsBackend& backend, double from, double to, double pass_units) {
  const std::vector<WaitRecord>& waits = backend.waits();
  std::vector<double> lateness, periods, lateness_presenting, lateness_not_presenting, work;
  std::size_t passes = 0, slack_resets = 0, passes_with_other_waits = 0;
  // Negative means not set yet, which relies on timeline times being zero or more.
  double first_exit = -1, last_exit = -1;
  // Lateness against the ideal grid of the first pass's deadline plus whole
  // periods, over the passes up to the first reset: a clock that drifts
  // shows as a trend here.
  std::vector<std::pair<double, double>> grid_offsets;
  double grid_start = -1;
  std::size_t grid_passes = 0;
  bool grid_broken = false;
  const double period = pass_units * DELAY_UNIT_SECONDS;
  for (std::size_t i = 0; i < waits.size(); ++i) {
    const WaitRecord& w = waits[i];
    // Half a unit of tolerance: for 10 units a delay of 9.6 counts as a pass, while 9.5 and 10.5
    // do not.
    const bool pass = w.delay && std::abs(w.units - pass_units) < 0.5;
    // A wait that ends after the span may have been cut short by the close.
    if (!inside(w.entry, from, to) || w.exit > to) continue;
    if (!pass) {
      // Another wait shifts later passes off the grid, so the run ends there. Before the first
      // pass there is no grid to break.
      grid_broken = grid_broken || grid_start >= 0;
      continue;
    }
    ++passes;
    if (w.slack_reset) {
      ++slack_resets;
      // Set before the grid step below, so the pass that was reset is itself left out of the drift
      // run.
      grid_broken = true;
    }
    lateness.push_back(w.exit - w.deadline);
    (w.presented ? lateness_presenting : lateness_not_presenting).push_back(w.exit - w.deadline);
    if (first_exit < 0) first_exit = w.exit;
    last_exit = w.exit;
    // Looks at the record directly before this one, not at the last pass, so a period never spans
    // another wait. With exits at 1.00 and 1.05 and this entry at 1.02, the period is 0.05 and the
    // work 0.02.
    if (i > 0 && waits[i - 1].delay && std::abs(waits[i - 1].units - pass_units) < 0.5 &&
        inside(waits[i - 1].entry, from, to)) {
      periods.push_back(w.exit - waits[i - 1].exit);
      // From the end of one pass's wait to the start of the next: the pass's
      // own work, its keyboard reads included.
      work.push_back(w.entry - waits[i - 1].exit);
    } else if (i > 0) {
      // Also reached when the wait before was a pass that began outside the span.
      ++passes_with_other_waits;
    }
    if (!grid_broken) {
      if (grid_start < 0) grid_start = w.deadline;
      // Multiplying by the pass number keeps rounding errors from adding up, as a running sum
      // would. With a grid start of 2.0 and a period of 0.05, pass 3 ending at 2.152 is 0.002 late
      // on the grid.
      grid_offsets.emplace_back(w.exit, w.exit - (grid_start + static_cast<double>(grid_passes) * period));
      ++grid_passes;
    }
  }
  print_figure("pacing_seconds", to - from, "s");
  print_figure("pacing_passes", static_cast<double>(passes), "");
  print_figure("pacing_passes_after_other_waits", static_cast<double>(passes_with_other_waits), "");
  print_figure("pacing_slack_resets", static_cast<double>(slack_resets), "");
  print_figure("pacing_nominal_period", period * 1000, "ms");
  const Spread period_spread = spread_of(periods);
  print_spread("pacing_period", period_spread, 1000, "ms");
  if (period_spread.count > 0) {
    // Positive when passes run slow: a mean of 0.0505 against 0.05 gives 1%.
    print_figure("pacing_period_mean_error", 100.0 * (period_spread.mean - period) / period, "%");
  }
  print_spread("pacing_pass_work", spread_of(work), 1000, "ms");
  print_spread("pacing_lateness", spread_of(lateness), 1000, "ms");
  print_spread("pacing_lateness_presenting", spread_of(lateness_presenting), 1000, "ms");
  print_spread("pacing_lateness_not_presenting", spread_of(lateness_not_presenting), 1000, "ms");
  if (passes > 1) {
    // Taken end to end over passes - 1 intervals, so time spent in other waits between passes is
    // included, unlike in pacing_period.
    print_figure("pacing_overall_period", (last_exit - first_exit) / static_cast<double>(passes - 1) * 1000, "ms");
  }
  // Drift: the mean offset from the grid in the first and the last tenth of
  // the unbroken run.
  if (grid_offsets.size() >= 20) {
    // At least 20 samples reach this point, so each tenth averages two or more; 25 samples also
    // give 2.
    const std::size_t tenth = grid_offsets.size() / 10;
    double first = 0, last = 0;
    for (std::size_t i = 0; i < tenth; ++i) {
      first += grid_offsets[i].second;
      last += grid_offsets[grid_offsets.size() - 1 - i].second;
    }
    first /= static_cast<double>(tenth);
    last /= static_cast<double>(tenth);
    print_figure("drift_run_seconds", grid_offsets.back().first - grid_offsets.front().first, "s");
    print_figure("drift_offset_first_tenth", first * 1000, "ms");
    print_figure("drift_offset_last_tenth", last * 1000, "ms");
    // The difference cancels any constant lateness: 1 ms at first and 4 ms at last is a change of
    // 3 ms, the program falling behind its grid.
    print_figure("drift_change", (last - first) * 1000, "ms");
  }
}

void report_presents(const DiagnosticsBackend& backend, double from, double to, double refresh_rate) {
  std::vector<double> times, costs;
  std::size_t presents = 0, calls_with_several = 0;
  for (const PresentRecord& p : backend.presents()) {
    if (!inside(p.time, from, to)) continue;
    presents += p.presents;
    if (p.presents > 1) ++calls_with_several;
    times.push_back(p.time);
    // One record can cover several presents, so its time is shared among them; the floor of 1
    // avoids dividing by zero.
    costs.push_back(p.seconds / static_cast<double>(std::max<std::uint64_t>(1, p.presents)));
  }
  std::size_t most_in_a_second = 0;
  // A sliding window: j moves up to the oldest entry less than a second before entry i, which
  // needs times in ascending order. For 0.0, 0.4, 0.9 and 1.0 the last step drops 0.0, and the
  // largest window is 3.
  for (std::size_t i = 0, j = 0; i < times.size(); ++i) {
    while (times[i] - times[j] >= 1.0) ++j;
    most_in_a_second = std::max(most_in_a_second, i - j + 1);
  }
  std::vector<double> gaps;
  // Fewer than two times leave no gaps, and the interval figures are then not printed.
  for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  print_figure("refresh_rate", refresh_rate, "Hz");
  print_figure("presents", static_cast<double>(presents), "");
  print_figure("presents_per_second", to > from ? static_cast<double>(presents) / (to - from) : 0, "/s");
  print_figure("presents_most_in_one_second", static_cast<double>(most_in_a_second), "");
  print_figure("presents_calls_with_several", static_cast<double>(calls_with_several), "");
  print_spread("present_cost", spread_of(costs), 1000, "ms");
  const Spread gap = spread_of(gaps);
  if (gap.count > 0) {
    print_figure("present_interval_min", gap.min * 1000, "ms");
    print_figure("present_interval_median", gap.median * 1000, "ms");
  }
}

void report_tones(const DiagnosticsBackend& backend, double from, double to) {
  std::vector<double> handed_late, gaps, wait_late;
  std::size_t tones = 0, following = 0, joined = 0;
  const ToneRecord* previous = nullptr;
  for (const ToneRecord& t : backend.tones()) {
    if (!inside(t.call_time, from, to)) continue;
    ++tones;
    // Negative when the tone was handed over ahead of its start.
    handed_late.push_back(t.call_time - t.start);
    if (previous != nullptr) {
      // A tone starting at 1.0 for 0.25 s and the next at 1.3 leave a gap of 0.05, which follows.
      // Overlapping tones give a negative gap and are not counted as following.
      const double gap = t.start - (previous->start + previous->seconds);
      if (gap >= 0 && gap < FOLLOWING_TONE_SECONDS) {
        ++following;
        gaps.push_back(gap);
        if (gap == 0) ++joined;
      }
    }
    previous = &t;
  }
  // The waits of a tone for the one before end at that tone's end.
  for (const WaitRecord& w : backend.waits()) {
    if (w.delay || !inside(w.entry, from, to)) continue;
    for (const ToneRecord& t : backend.tones()) {
      // Matches by exact equality, so the deadline must be the very sum of start and length. Tones
      // called before the span are searched too, as a wait inside it may be for one of them.
      if (t.start + t.seconds == w.deadline) {
        wait_late.push_back(w.exit - w.deadline);
        // One sample a wait, even if several tones end at that moment.
        break;
      }
    }
  }
  print_figure("tones", static_cast<double>(tones), "");
  print_figure("tones_following_another", static_cast<double>(following), "");
  print_figure("tones_joined_exactly", static_cast<double>(joined), "");
  print_spread("tone_gap", spread_of(gaps), 1000, "ms");
  print_spread("tone_handed_over_late", spread_of(handed_late), 1000, "ms");
  print_spread("tone_wait_late", spread_of(wait_late), 1000, "ms");
}

void report_latency(const DiagnosticsBackend& backend, double refresh_rate, double pass_seconds) {
  std::vector<double> latency, to_effect;
  std::size_t presses = 0, without_effect = 0, not_shown = 0;
  for (const LatencyRecord& r : backend.latencies()) {
    ++presses;
    // A negative time marks something that did not happen. Each press lands in one of three
    // groups: without effect, effect not shown, or measured to the present.
    if (r.effect < 0) {
      ++without_effect;
      continue;
    }
    to_effect.push_back(r.effect - r.press);
    if (r.shown < 0) {
      ++not_shown;
      continue;
    }
    latency.push_back(r.shown - r.press);
  }
  print_figure("latency_presses", static_cast<double>(presses), "");
  print_figure("latency_presses_without_effect", static_cast<double>(without_effect), "");
  print_figure("latency_effects_not_shown", static_cast<double>(not_shown), "");
  // One refresh plus one pass: at 60 Hz with passes of 0.05 s that is 16.667 + 50 = 66.667 ms.
  // `refresh_rate` must not be zero.
  print_figure("latency_goal", (1.0 / refresh_rate + pass_seconds) * 1000, "ms");
  print_spread("latency_key_to_effect", spread_of(to_effect), 1000, "ms");
  print_spread("latency_key_to_present", spread_of(latency), 1000, "ms");
}

}  // namespace vortan::measure
