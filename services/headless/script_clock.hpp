// An input script played on a virtual clock: the clock moves only by the
// program's waits and by a small step at every read of the keyboard, and the
// script's key events reach the machine at their times, with the keyboard's
// typematic repeat. The headless backend is this clock and its logs; a demo
// plays a route on one while a window shows it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "headless/script.hpp"
#include "vortan/headless_timing.hpp"
#include "vortan/machine.hpp"

namespace vortan::headless {

class ScriptClock {
 public:
  // What a `snapshot` line does with the machine and its name; nothing when
  // empty.
  using SnapshotWriter = std::function<void(const Machine&, const std::string&)>;

  explicit ScriptClock(Script script, SnapshotWriter snapshots = {});

  void attach(Machine& machine) { machine_ = &machine; }
  void detach() { machine_ = nullptr; }
  double now() const { return static_cast<double>(clock_) / NANOSECONDS_PER_SECOND; }

  // The Backend calls of the same names.
  void wait_until(double deadline);
  void wait_for_input();
  void poll();

  // Every event of the script has been applied.
  bool finished() const { return next_ >= script_.events.size(); }

 private:
  Machine& machine();
  bool only_implicit_quit_left() const;
  Nanoseconds next_event_time() const;
  bool run_events(Nanoseconds limit, bool until_key);
  bool apply(const ScriptEvent& event);
  bool repeat_key();

  Script script_;
  SnapshotWriter snapshots_;
  std::size_t next_ = 0;  // the next script event to apply
  KeyRepeat repeat_;
  Nanoseconds clock_ = 0;
  Machine* machine_ = nullptr;
};

}  // namespace vortan::headless
