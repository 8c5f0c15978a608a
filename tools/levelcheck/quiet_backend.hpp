// A backend for running game operations without a window, a script or a
// player: time moves only by the program's own waits, and a wait for a key
// ends the program as a closed window would.
#pragma once

#include "vortan/virtual_clock_backend.hpp"

namespace vortan::levels {

class QuietBackend final : public VirtualClockBackend {
 public:
  void set_start_time_of_day(double seconds) { time_of_day_ = seconds; }
  // Sets the timeline, so that a copy of a running game sees its clock.
  void set_time(double seconds) { time_ = seconds; }
};

}  // namespace vortan::levels
