// Tones, the bell, the clock of seconds since midnight and every wait.
#include <algorithm>
#include <cmath>

#include "core/internal.hpp"
#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

constexpr double TICKS_PER_SECOND = 18.2;
constexpr double TICKS_PER_DAY = SECONDS_PER_DAY * TICKS_PER_SECOND;  // 1572480
// Guards the whole-tick arithmetic against rounding just below a tick.
constexpr double TICK_EPSILON = 1e-6;
// A tone asked for this soon after the previous one ended (the wake-up of the
// wait for it) starts where that one ended, so a sweep of short tones has no
// gaps.
constexpr double TONE_JOIN_SECONDS = 0.01;
constexpr double LONGEST_TONE_TICKS = 65535;

// Whole clock ticks since midnight of timeline day 0 (not wrapped).
double absolute_ticks(Backend& backend) {
  return std::floor((backend.start_time_of_day() + backend.now()) * TICKS_PER_SECOND + TICK_EPSILON);
}

}  // namespace

double clock_difference(double later, double earlier) {
  double difference = later - earlier;
  if (difference < 0) difference += SECONDS_PER_DAY;
  return difference;
}

void Services::play_tone(double frequency, double duration) {
  const int hertz = round_to_int(frequency);
  if (hertz < 0 || (hertz >= 1 && hertz <= 36) || hertz > 32767 || !(duration >= 0) || duration > LONGEST_TONE_TICKS) {
    detail::illegal_call("play_tone(" + detail::number(frequency) + ", " + detail::number(duration) + ")");
  }
  double now = backend_.now();
  if (duration == 0) {
    backend_.stop_tone(now);
    backend_.log_tone(now, hertz, 0);
    machine_.tone_end = std::min(machine_.tone_end, now);
    return;
  }
  if (machine_.tone_end > now && !machine_.quit_delivered) {
    detail::deliver_quit(machine_);
    backend_.wait_until(machine_.tone_end);
    now = backend_.now();
    detail::restart_delay_pacing(machine_, now);
    detail::deliver_quit(machine_);
  }
  const double start =
      (now >= machine_.tone_end && now - machine_.tone_end < TONE_JOIN_SECONDS) ? machine_.tone_end : now;
  const double seconds = duration * CLOCK_TICK;
  backend_.start_tone(start, hertz, seconds);
  backend_.log_tone(start, hertz, duration);
  machine_.tone_end = start + seconds;
}

void Services::beep() {
  const double now = backend_.now();
  backend_.beep(now);
  backend_.log_beep(now);
}

double Services::clock_seconds() {
  const double ticks = std::fmod(absolute_ticks(backend_), TICKS_PER_DAY);
  return std::round(ticks * CLOCK_TICK * 100.0) / 100.0;
}

void Services::wait_seconds(double seconds) {
  detail::deliver_quit(machine_);
  if (!(seconds > 0) || machine_.quit_delivered) return;
  // The clock moves in whole ticks, so the wait ends at the first tick whose
  // reading is at least `seconds` past the reading on entry. Counting ticks
  // instead of comparing readings keeps the wait short across midnight.
  const double entry = absolute_ticks(backend_);
  const double ticks = std::max(1.0, std::ceil(seconds * TICKS_PER_SECOND - TICK_EPSILON));
  backend_.wait_until((entry + ticks) * CLOCK_TICK - backend_.start_time_of_day());
  detail::restart_delay_pacing(machine_, backend_.now());
  detail::deliver_quit(machine_);
}

void Services::delay_units(double units) {
  detail::deliver_quit(machine_);
  if (!(units >= 1) || machine_.quit_delivered) return;
  const double now = backend_.now();
  machine_.delay_start = std::max(machine_.delay_deadline, now - DELAY_SLACK_SECONDS);
  const double deadline = machine_.delay_start + units * DELAY_UNIT_SECONDS;
  machine_.delay_deadline = deadline;
  backend_.wait_until(deadline);
  detail::deliver_quit(machine_);
}

void Services::wait_display_refresh() {
  detail::deliver_quit(machine_);
  if (machine_.quit_delivered) return;
  const double refresh = std::floor(backend_.now() * DISPLAY_REFRESH_HZ + TICK_EPSILON) + 1;
  backend_.wait_until(refresh / DISPLAY_REFRESH_HZ);
  detail::restart_delay_pacing(machine_, backend_.now());
  detail::deliver_quit(machine_);
}

}  // namespace vortan
