// The base of the hand-written backends of the tests, benchmarks, fuzz
// checks and tools: no window, no sound, no keys, and a virtual clock that
// moves only by the program's waits. A wait for a key finds none can come and
// ends the program as a closed window does. Subclasses override what they
// need; an operation added to Backend gets its default here, once.
// Header-only, so that every program using the services can derive from it.
#pragma once

#include <string>

#include "vortan/backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/services.hpp"

namespace vortan {

class VirtualClockBackend : public Backend {
 public:
  void attach(Machine& machine) override { machine_ = &machine; }
  void detach() override { machine_ = nullptr; }
  double now() override { return time_; }
  double start_time_of_day() override { return time_of_day_; }
  void wait_until(double deadline) override {
    if (deadline > time_) time_ = deadline;
  }
  void wait_for_input() override { machine().quit_requested = true; }
  void poll() override {}
  void start_tone(double, double, double) override {}
  void stop_tone(double) override {}
  void beep(double) override {}

 protected:
  // The attached program's machine.
  Machine& machine() {
    if (machine_ == nullptr) throw ServiceError(std::string(ERROR_ILLEGAL_CALL), "a backend used before attach");
    return *machine_;
  }
  bool attached() const { return machine_ != nullptr; }

  double time_ = 0;               // the timeline
  double time_of_day_ = 36000.0;  // seconds since midnight at timeline 0

 private:
  Machine* machine_ = nullptr;
};

}  // namespace vortan
