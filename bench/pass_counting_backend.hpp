// A backend that passes every call on and counts the main-loop passes: the
// waits of the delay units that last one pass's worth of units (speed x 100).
// The services set machine.delay_deadline just before such a wait, which is
// how a delay wait is told from the waits of tones and seconds.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "vortan/backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/services.hpp"

namespace vortan::bench {

// The delay units' slack, as the services keep it.
inline constexpr double DELAY_SLACK_SECONDS = 0.02;

class PassCountingBackend final : public Backend {
 public:
  // `pass_units`: the delay units of one pass (7000 at speed 70).
  PassCountingBackend(Backend& inner, double pass_units) : inner_(&inner), pass_units_(pass_units) {}

  std::uint64_t passes() const { return passes_; }
  Backend& inner() { return *inner_; }

  void attach(Machine& machine) override {
    machine_ = &machine;
    inner_->attach(machine);
  }
  void detach() override {
    machine_ = nullptr;
    inner_->detach();
  }
  double now() override { return inner_->now(); }
  double start_time_of_day() override { return inner_->start_time_of_day(); }
  void wait_until(double deadline) override {
    if (machine_ != nullptr && deadline == machine_->delay_deadline) {
      // The services wait from the last deadline, or from now less their
      // slack when they have fallen that far behind.
      const double base = std::max(last_delay_deadline_, inner_->now() - DELAY_SLACK_SECONDS);
      if (std::abs((deadline - base) / DELAY_UNIT_SECONDS - pass_units_) < 0.5) ++passes_;
      last_delay_deadline_ = deadline;
    }
    inner_->wait_until(deadline);
  }
  void wait_for_input() override { inner_->wait_for_input(); }
  void poll() override { inner_->poll(); }
  void start_tone(double start, double frequency, double seconds) override {
    inner_->start_tone(start, frequency, seconds);
  }
  void stop_tone(double time) override { inner_->stop_tone(time); }
  void beep(double time) override { inner_->beep(time); }
  void log_tone(double start, double frequency, double ticks) override { inner_->log_tone(start, frequency, ticks); }
  void log_beep(double time) override { inner_->log_beep(time); }
  void log_print(char screen, int row, int column, int colour, std::string_view text) override {
    inner_->log_print(screen, row, column, colour, text);
  }

 private:
  Backend* inner_;
  double pass_units_;
  Machine* machine_ = nullptr;
  double last_delay_deadline_ = 0;
  std::uint64_t passes_ = 0;
};

}  // namespace vortan::bench
