/*
 * Brackets the forwarded waits and polls with before_call and after_call, so that changes made by
 * the game are told apart from presents made by the window. A key press passes through both:
 * note_press queues it, after_call stores the player as its baseline, a later before_call notices
 * a change, and an after_call finds the present that showed it. The driver thread shares the press
 * list under presses_lock_; the other record lists have no lock.
 */
#include "measure/diagnostics_backend.hpp"

#include <algorithm>
#include <cmath>

#include "game/core/main_pass.hpp"
#include "vortan/sdl_backend.hpp"
#include "vortan/services.hpp"

namespace vortan::measure {

DiagnosticsBackend::DiagnosticsBackend(std::unique_ptr<Backend> window) : DelegatingBackend(std::move(window)) {}

double DiagnosticsBackend::refresh_rate() { return sdl::sdl_statistics(inner()).refresh_rate; }

void DiagnosticsBackend::note_press(double time) {
  std::lock_guard<std::mutex> lock(presses_lock_);
  LatencyRecord record;
  record.press = time;
  presses_.push_back(record);
}

// Returns a copy, because the driver thread may grow the list once the lock is released.
std::vector<LatencyRecord> DiagnosticsBackend::latencies() const {
  std::lock_guard<std::mutex> lock(presses_lock_);
  return presses_;
}

void DiagnosticsBackend::before_call() {
  if (player_ == nullptr || machine_ == nullptr) return;
  std::lock_guard<std::mutex> lock(presses_lock_);
  if (baseline_taken_ == 0) return;
  // Only the newest press with a baseline is followed. If the count goes from 3 to 5 in one call,
  // index 4 is watched and index 3 keeps an effect of -1.
  LatencyRecord& press = presses_[baseline_taken_ - 1];
  if (press.effect >= 0) return;
  // The program ran since the last call returned: did the player move or turn?
  if (player_->player_x != baseline_x_ || player_->player_y != baseline_y_ || player_->player_dir != baseline_dir_) {
    press.effect = inner().now();
    press.effect_version = machine_->screen_version;
  }
}

void DiagnosticsBackend::after_call() {
  const sdl::SdlStatistics statistics = sdl::sdl_statistics(inner());
  // The statistics are running totals, so the differences are this call's share. Going from 10
  // presents to 12 adds one record with a count of 2 and the time of the last.
  if (statistics.presents > presents_seen_) {
    presents_.push_back({statistics.last_present_time, statistics.last_presented_version,
                         statistics.presents - presents_seen_, statistics.present_seconds - present_seconds_seen_});
    presents_seen_ = statistics.presents;
    present_seconds_seen_ = statistics.present_seconds;
  }
  if (player_ == nullptr) return;
  std::lock_guard<std::mutex> lock(presses_lock_);
  for (std::size_t i = 0; i < baseline_taken_; ++i) {
    LatencyRecord& press = presses_[i];
    // A present counts only if its version is at least the one noted with the effect; an older
    // picture cannot show the change. The test on `shown` keeps the first match.
    if (press.effect >= 0 && press.shown < 0 && statistics.last_presented_version >= press.effect_version &&
        statistics.presents > 0) {
      press.shown = statistics.last_present_time;
    }
  }
  // A press queued before this call returned may have been delivered by it;
  // the game has not run since, so the player is still where it was.
  if (presses_.size() > baseline_taken_) {
    baseline_taken_ = presses_.size();
    baseline_x_ = player_->player_x;
    baseline_y_ = player_->player_y;
    baseline_dir_ = player_->player_dir;
  }
}

void DiagnosticsBackend::wait_until(double deadline) {
  before_call();
  WaitRecord record;
  record.deadline = deadline;
  record.entry = inner().now();
  // The doubles must be exactly equal, so a delay is recognised only if its deadline arrives here
  // unaltered.
  if (machine_ != nullptr && deadline == machine_->delay_deadline) {
    // The services set the delay deadline and where its units count from
    // just before they wait for it. Counted from later than the last
    // deadline with no other wait between, the pacing gave up lost time.
    record.delay = true;
    // With a last deadline of 2.00, a delay counted from 2.05 is a reset and one counted from 2.00
    // is not. The first delay has nothing to compare with.
    record.slack_reset =
        machine_->delay_start > last_delay_deadline_ && last_delay_deadline_ > 0 && !other_wait_since_delay_;
    record.units = (deadline - machine_->delay_start) / DELAY_UNIT_SECONDS;
    last_delay_deadline_ = deadline;
    other_wait_since_delay_ = false;
  } else {
    other_wait_since_delay_ = true;
    if (player_ != nullptr && std::abs(record.units - player_->speed * game::DELAY_UNITS_PER_SPEED) < 0.5) {
      if (passes_.fetch_add(1) == 0) first_pass_time_.store(record.entry);
    }
  }
  const std::uint64_t presents_before = presents_seen_;
  inner().wait_until(deadline);
  // Taken before after_call, so the bookkeeping is not counted as waiting.
  record.exit = inner().now();
  after_call();
  // after_call is what advances presents_seen_, so this comparison has to follow it.
  record.presented = presents_seen_ != presents_before;
  waits_.push_back(record);
}

void DiagnosticsBackend::wait_for_input() {
  before_call();
  WaitRecord record;
  record.deadline = -1;
  record.entry = inner().now();
  other_wait_since_delay_ = true;
  inner().wait_for_input();
  record.exit = inner().now();
  waits_.push_back(record);
  after_call();
}

void DiagnosticsBackend::poll() {
  before_call();
  inner().poll();
  after_call();
}

void DiagnosticsBackend::start_tone(double start, double frequency, double seconds) {
  tones_.push_back({inner().now(), start, frequency, seconds});
  inner().start_tone(start, frequency, seconds);
}

void DiagnosticsBackend::log_print(char screen, int row, int column, int colour, std::string_view text) {
  const double time = inner().now();
  prints_.push_back({time, machine_ != nullptr ? machine_->screen_version : 0, std::string(text)});
  // Later prompts find a time of 0 or more and leave the first one in place.
  if (text == "Press a key..." && prompt_time_.load() < 0) prompt_time_.store(time);
  inner().log_print(screen, row, column, colour, text);
}

}  // namespace vortan::measure
