#include "measure/input_driver.hpp"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "services/sdl/sdl_backend.hpp"

namespace vortan::measure {
namespace {

// The driver sleeps in slices of this long so that it notices the end of
// the program soon.
constexpr double SLICE_SECONDS = 0.01;
constexpr double CONDITION_POLL_SECONDS = 0.001;

double cpu_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void sleep_seconds(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

double cpu_percent(const CpuMark& from, const CpuMark& to) {
  const double elapsed = to.time - from.time;
  return elapsed > 0 ? 100.0 * (to.cpu_seconds - from.cpu_seconds) / elapsed : 0;
}

InputDriver::InputDriver(DiagnosticsBackend& backend, Script script) : backend_(backend) {
  thread_ = std::thread([this, script = std::move(script)] {
    try {
      script(*this);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "vortan-diagnostics: input driver: %s\n", error.what());
    }
  });
}

InputDriver::~InputDriver() { finish(); }

void InputDriver::finish() {
  ended_.store(true);
  if (thread_.joinable()) thread_.join();
}

bool InputDriver::sleep_until(double time) {
  while (!ended()) {
    const double left = time - now();
    if (left <= 0) return true;
    sleep_seconds(std::min(left, SLICE_SECONDS));
  }
  return false;
}

bool InputDriver::wait_for(const std::function<bool()>& condition, double timeout) {
  const double give_up = now() + timeout;
  while (!ended()) {
    if (condition()) return true;
    if (now() > give_up) return false;
    sleep_seconds(CONDITION_POLL_SECONDS);
  }
  return false;
}

void InputDriver::key_down(std::string_view key, std::string_view text) {
  if (ended()) return;
  sdl::push_key_event(backend_.window(), key, true);
  if (!text.empty()) sdl::push_text_event(backend_.window(), text);
}

void InputDriver::key_up(std::string_view key) {
  if (ended()) return;
  sdl::push_key_event(backend_.window(), key, false);
}

void InputDriver::key_down_timed(std::string_view key) {
  if (ended()) return;
  backend_.note_press(now());
  sdl::push_key_event(backend_.window(), key, true);
}

void InputDriver::close_window() {
  if (ended()) return;
  sdl::push_close_event(backend_.window());
}

CpuMark InputDriver::mark() {
  // The reading and the time are taken together; the driver's own small
  // share is left out.
  const double process = cpu_seconds(RUSAGE_SELF);
  const double own = cpu_seconds(RUSAGE_THREAD);
  return {now(), process - own};
}

}  // namespace vortan::measure
