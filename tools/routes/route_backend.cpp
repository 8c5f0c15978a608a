/*
 * Plays timed key events into the machine as a virtual clock advances, and records the same events
 * as script lines. Sending a key puts it in events_ and its text in lines_ with one shared time;
 * next_ marks the first event not yet delivered. Polls and waits move the clock and deliver what
 * is due through run_events, which merges the queue with the repeats of a held key. The driver's
 * callbacks run inside those calls and send further keys from there.
 */
#include "routes/route_backend.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "vortan/services.hpp"

namespace vortan::routes {

namespace {

// The headless backend's timing, which the routes must match exactly.
using headless::KeyRepeat;
using headless::POLL_STEP;
using headless::TYPE_HOLD;
using headless::TYPE_INTERVAL;
constexpr Nanoseconds NEVER = KeyRepeat::NEVER;

Nanoseconds to_nanoseconds(double seconds) {
  // Written as a negation so that NaN gives 0 too, along with negative times.
  if (!(seconds > 0)) return 0;
  return std::llround(seconds * 1e9);
}

// Whole-number arithmetic keeps all nine digits, so the script names the exact nanosecond:
// 1'050'000'000 becomes "1.050000000".
std::string seconds_text(Nanoseconds t) {
  char text[40];
  std::snprintf(text, sizeof text, "%lld.%09lld", static_cast<long long>(t / 1'000'000'000),
                static_cast<long long>(t % 1'000'000'000));
  return text;
}

const keys::PcKey& key_named(std::string_view name) {
  const keys::PcKey* key = keys::key_by_name(name);
  if (key == nullptr) throw ServiceError("Illegal function call", "no key named " + std::string(name));
  return *key;
}

}  // namespace

RouteBackend::RouteBackend(double start_time_of_day, Driver driver) : driver_(std::move(driver)) {
  time_of_day_ = start_time_of_day;
}

double RouteBackend::now() { return static_cast<double>(clock_) / 1e9; }

void RouteBackend::add(Event event, std::string line) {
  // Later than everything sent before, so the list stays in time order.
  if (!events_.empty()) event.time = std::max(event.time, events_.back().time);
  // Written after the time is settled above, so that the script and the queue agree, and before
  // the event is moved away.
  lines_.push_back("at " + seconds_text(event.time) + " " + line);
  events_.push_back(std::move(event));
}

void RouteBackend::press(std::string_view name, double delay) {
  const keys::PcKey& key = key_named(name);
  add({clock_ + to_nanoseconds(delay), true, &key, keys::key_text(key, false)}, "press " + std::string(key.name));
}

void RouteBackend::release(std::string_view name, double delay) {
  const keys::PcKey& key = key_named(name);
  add({clock_ + to_nanoseconds(delay), false, &key, {}}, "release " + std::string(key.name));
}

// Queues a press and a release for each character and for the ENTER added at the end, but writes a
// single script line for them all.
void RouteBackend::type(std::string_view text, double delay) {
  Nanoseconds at = clock_ + to_nanoseconds(delay);
  if (!events_.empty()) at = std::max(at, events_.back().time);
  lines_.push_back("at " + seconds_text(at) + " type " + std::string(text) + "{ENTER}");
  std::string keys_text(text);
  keys_text += '\r';
  for (char c : keys_text) {
    // Each character of the text must have a key, since the result is used directly.
    const keys::PcKey* key = c == '\r' ? &key_named("ENTER") : keys::key_for_character(c)->key;
    events_.push_back({at, true, key, std::string(1, c)});
    events_.push_back({at + TYPE_HOLD, false, key, {}});
    at += TYPE_INTERVAL;
  }
  // A release can fall after the next character's press, so the undelivered part is put back in
  // time order. The sort is stable to keep the sending order at equal times, and starts at next_
  // because delivered events must stay before it.
  std::stable_sort(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
}

void RouteBackend::hold_arrow(const std::string& arrow) {
  // Asking again for the same arrow adds nothing to the script, so a caller may do so at every
  // pass.
  if (arrow == held_arrow_) return;
  // Released first: releasing after a press would leave its break code in
  // the controller.
  if (!held_arrow_.empty()) release(held_arrow_);
  if (!arrow.empty()) press(arrow);
  held_arrow_ = arrow;
}

std::string RouteBackend::script() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\n";
  return text;
}

Nanoseconds RouteBackend::next_event_time() const {
  const Nanoseconds next = next_ < events_.size() ? events_[next_].time : NEVER;
  return std::min(next, repeat_.next_time());
}

bool RouteBackend::apply(const Event& e) {
  if (e.press) {
    machine().key_down(e.key->make_code, e.text);
    // The repeat is timed from the event itself, not from the clock, which may already be later.
    repeat_.press(e.key->make_code, e.text, e.time);
  } else {
    machine().key_up(e.key->make_code);
    repeat_.release(e.key->make_code);
  }
  return true;
}

// Delivers everything due up to and including `limit`. With `until_key` it returns true after the
// first event, a release or a repeat included; otherwise it returns false with the clock brought
// up to `limit`, unless a quit was requested.
bool RouteBackend::run_events(Nanoseconds limit, bool until_key) {
  while (!machine().quit_requested) {
    const Nanoseconds script_time = next_ < events_.size() ? events_[next_].time : NEVER;
    const Nanoseconds repeat_time = repeat_.next_time();
    const Nanoseconds time = std::min(script_time, repeat_time);
    if (time > limit) break;
    // An event that is already overdue must not turn the clock back.
    clock_ = std::max(clock_, time);
    // On a tie the script's event goes first, so a release reaches the machine before a repeat due
    // at the same moment.
    if (script_time <= repeat_time) {
      // Delivered events stay in the list, where add and type still read the time of the last one.
      apply(events_[next_++]);
    } else {
      const KeyRepeat::Repeating& repeat = repeat_.fire();
      machine().key_down(repeat.make_code, repeat.text);
    }
    if (until_key) return true;
  }
  if (!machine().quit_requested) clock_ = std::max(clock_, limit);
  return false;
}

void RouteBackend::wait_until(double deadline) {
  polls_since_wait_ = 0;
  // A deadline already past leaves the clock where it is, but keys due by now are still delivered.
  run_events(std::max(clock_, to_nanoseconds(deadline)), false);
}

void RouteBackend::wait_for_input() {
  polls_since_wait_ = 0;
  // A key already due answers the wait without asking the driver.
  if (run_events(clock_, true)) return;
  if (driver_.on_wait_for_input && !ending_) driver_.on_wait_for_input(*this);
  while (!machine().quit_requested) {
    const Nanoseconds next = next_event_time();
    // Once the run is ending, it stops here even if events or repeats are still to come.
    if (next == NEVER || ending_) {
      // Nothing more will come: the run ends here, as a script's does.
      machine().quit_requested = true;
      return;
    }
    if (run_events(next, true)) return;
  }
}

void RouteBackend::poll() {
  // The order matters: the driver sees the advanced clock and a count of 1 at the first poll after
  // a wait, and a key it sends without delay is delivered in this same poll.
  clock_ += POLL_STEP;
  ++polls_since_wait_;
  if (driver_.on_poll && !ending_) driver_.on_poll(*this);
  run_events(clock_, false);
}

void RouteBackend::log_print(char, int, int, int, std::string_view text) {
  // Unlike the other callbacks, this one still runs once the run is ending.
  if (driver_.on_print) driver_.on_print(*this, text);
}

}  // namespace vortan::routes
