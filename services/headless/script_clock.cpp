#include "headless/script_clock.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vortan/services.hpp"

namespace vortan::headless {
namespace {

constexpr Nanoseconds NEVER = std::numeric_limits<Nanoseconds>::max();

Nanoseconds to_nanoseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  if (seconds > 1e9) return NEVER / 2;
  return std::llround(seconds * NANOSECONDS_PER_SECOND);
}

}  // namespace

ScriptClock::ScriptClock(Script script, SnapshotWriter snapshots)
    : script_(std::move(script)), snapshots_(std::move(snapshots)) {}

Machine& ScriptClock::machine() {
  if (machine_ == nullptr) throw ServiceError("Illegal function call", "headless backend used before attach");
  return *machine_;
}

void ScriptClock::wait_until(double deadline) {
  const Nanoseconds target = to_nanoseconds(deadline);
  run_events(std::max(clock_, target), false);
}

void ScriptClock::wait_for_input() {
  if (run_events(clock_, true)) return;
  while (!machine().quit_requested) {
    if (only_implicit_quit_left() && !repeat_.active()) {
      // Nothing in the script can answer the wait any more.
      machine().quit_requested = true;
      return;
    }
    if (run_events(next_event_time(), true)) return;
  }
}

void ScriptClock::poll() {
  clock_ += POLL_STEP;
  run_events(clock_, false);
}

bool ScriptClock::only_implicit_quit_left() const {
  return script_.implicit_quit && next_ + 1 == script_.events.size();
}

Nanoseconds ScriptClock::next_event_time() const {
  const Nanoseconds next = next_ < script_.events.size() ? script_.events[next_].time : NEVER;
  return std::min(next, repeat_.next_time());
}

// Applies every event due up to `limit` in time order, moving the clock to
// each; then moves the clock to `limit`. Stops at a quit, and after the first
// key event when `until_key`. Returns true when it stopped at a key.
bool ScriptClock::run_events(Nanoseconds limit, bool until_key) {
  while (!machine().quit_requested) {
    const Nanoseconds script_time = next_ < script_.events.size() ? script_.events[next_].time : NEVER;
    const Nanoseconds repeat_time = repeat_.next_time();
    const Nanoseconds time = std::min(script_time, repeat_time);
    if (time > limit) break;
    clock_ = std::max(clock_, time);
    // Of a script event and a repeat due together the script event goes
    // first, so a key released at a repeat's time does not repeat.
    const bool key_event = script_time <= repeat_time ? apply(script_.events[next_++]) : repeat_key();
    if (key_event && until_key) return true;
  }
  if (!machine().quit_requested) clock_ = std::max(clock_, limit);
  return false;
}

bool ScriptClock::apply(const ScriptEvent& event) {
  using Kind = ScriptEvent::Kind;
  switch (event.kind) {
    case Kind::PRESS:
      machine().key_down(event.key->make_code, event.text);
      repeat_.press(event.key->make_code, event.text, event.time);
      return true;
    case Kind::RELEASE:
      machine().key_up(event.key->make_code);
      repeat_.release(event.key->make_code);
      return true;
    case Kind::SNAPSHOT:
      if (snapshots_) snapshots_(machine(), event.name);
      return false;
    case Kind::QUIT: machine().quit_requested = true; return false;
    case Kind::POINTER: {
      const PointerEvent& p = event.pointer;
      Machine& m = machine();
      // A press or release without a place happens where the pointer is.
      const int x = p.x < 0 ? m.pointer_x : p.x;
      const int y = p.y < 0 ? m.pointer_y : p.y;
      return m.pointer_event(p.kind, x, y, p.button);
    }
  }
  return false;
}

bool ScriptClock::repeat_key() {
  const KeyRepeat::Repeating& repeat = repeat_.fire();
  machine().key_down(repeat.make_code, repeat.text);
  return true;
}

}  // namespace vortan::headless
