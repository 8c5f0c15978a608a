// The timing of the headless backend's virtual clock and keyboard, for the
// tools that must keep time exactly as it does (the route maker plays a level
// on a backend of its own and writes the script the headless backend plays
// back).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace vortan::headless {

// Virtual time in nanoseconds since the program started, exact under the
// many small steps of a run.
using Nanoseconds = std::int64_t;
inline constexpr Nanoseconds NANOSECONDS_PER_SECOND = 1'000'000'000;

// The clock moves this much at every poll (every read of the typed-key queue
// or the scan code), standing for the work of a pass.
inline constexpr Nanoseconds POLL_STEP = 10'000;
// A held key repeats like a PC keyboard: first after half a second, then
// about 10.9 times a second.
inline constexpr Nanoseconds REPEAT_DELAY = 500'000'000;
inline constexpr Nanoseconds REPEAT_INTERVAL = 91'743'119;  // 1 / 10.9 s
// Each character of a `type` line goes down TYPE_INTERVAL after the one
// before it and comes up TYPE_HOLD after it went down, a quick typist; this
// leaves a program reading one key per pass time to take them from the queue.
inline constexpr Nanoseconds TYPE_INTERVAL = 20'000'000;
inline constexpr Nanoseconds TYPE_HOLD = 10'000'000;

// The PC keyboard's typematic repeat: only the key pressed last repeats, and
// its repeat stops when it comes up. A key still held under it does not
// repeat again, not even when the newer key is released.
class KeyRepeat {
 public:
  static constexpr Nanoseconds NEVER = std::numeric_limits<Nanoseconds>::max();

  struct Repeating {
    int make_code = 0;
    std::string text;  // what each repeat enters in the typed-key queue
    Nanoseconds next = NEVER;
  };

  // A key went down at `time`: it is the one that repeats now.
  void press(int make_code, std::string text, Nanoseconds time) {
    repeating_ = Repeating{make_code, std::move(text), time + REPEAT_DELAY};
  }
  // A key came up: when it is the repeating one, the repeat stops.
  void release(int make_code) {
    if (repeating_ && repeating_->make_code == make_code) repeating_.reset();
  }
  bool active() const { return repeating_.has_value(); }
  Nanoseconds next_time() const { return repeating_ ? repeating_->next : NEVER; }
  // The repeat due at next_time(); the one after it is set REPEAT_INTERVAL
  // later. Only while active().
  const Repeating& fire() {
    repeating_->next += REPEAT_INTERVAL;
    return *repeating_;
  }

 private:
  std::optional<Repeating> repeating_;
};

}  // namespace vortan::headless
