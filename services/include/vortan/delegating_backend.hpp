// The base of the backends that watch a run (in the tests, benchmarks and
// measuring tools): every call is passed on to an inner backend (the headless
// one, or the window), and the machine attached is kept for the subclass to
// look at. Subclasses override the calls they watch and pass them on
// themselves. Header-only, so that every program using the services can
// derive from it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "vortan/backend.hpp"
#include "vortan/machine.hpp"

namespace vortan {

class DelegatingBackend : public Backend {
 public:
  explicit DelegatingBackend(Backend& inner) : inner_(&inner) {}
  explicit DelegatingBackend(std::unique_ptr<Backend> inner) : owned_(std::move(inner)), inner_(owned_.get()) {}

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
  void wait_until(double deadline) override { inner_->wait_until(deadline); }
  void wait_for_input() override { inner_->wait_for_input(); }
  void poll() override { inner_->poll(); }
  void start_tone(double start, double frequency, double seconds) override {
    inner_->start_tone(start, frequency, seconds);
  }
  void stop_tone(double time) override { inner_->stop_tone(time); }
  void beep(double time) override { inner_->beep(time); }
  bool ends_without_notice() override { return inner_->ends_without_notice(); }
  void share_file(const std::string& path) override { inner_->share_file(path); }
  void log_tone(double start, double frequency, double ticks) override { inner_->log_tone(start, frequency, ticks); }
  void log_beep(double time) override { inner_->log_beep(time); }
  void log_print(char screen, int row, int column, int colour, std::string_view text) override {
    inner_->log_print(screen, row, column, colour, text);
  }

 protected:
  Machine* machine_ = nullptr;  // the attached program's, or nullptr

 private:
  std::unique_ptr<Backend> owned_;
  Backend* inner_;
};

}  // namespace vortan
