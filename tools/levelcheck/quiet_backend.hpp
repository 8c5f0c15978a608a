// A backend for running game operations without a window, a script or a
// player: time moves only by the program's own waits, and a wait for a key
// ends the program as a closed window would.
#pragma once

#include "vortan/backend.hpp"
#include "vortan/machine.hpp"

namespace vortan::levels {

class QuietBackend final : public Backend {
 public:
  void attach(Machine& machine) override { machine_ = &machine; }
  void detach() override { machine_ = nullptr; }
  double now() override { return clock_; }
  double start_time_of_day() override { return start_time_of_day_; }
  void set_start_time_of_day(double seconds) { start_time_of_day_ = seconds; }
  void wait_until(double deadline) override {
    if (deadline > clock_) clock_ = deadline;
  }
  void wait_for_input() override {
    if (machine_ != nullptr) machine_->quit_requested = true;
  }
  void poll() override {}
  // Sets the timeline, so that a copy of a running game sees its clock.
  void set_time(double seconds) { clock_ = seconds; }
  void start_tone(double, double, double) override {}
  void stop_tone(double) override {}
  void beep(double) override {}

 private:
  Machine* machine_ = nullptr;
  double clock_ = 0;
  double start_time_of_day_ = 36000.0;
};

}  // namespace vortan::levels
