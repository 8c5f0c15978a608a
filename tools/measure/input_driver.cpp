#include "measure/input_driver.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "vortan/sdl_backend.hpp"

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

// User and system time of the process VORTAN_X_SERVER_PID, from /proc; -1
// when the variable is not set or the process cannot be read.
double server_cpu_seconds() {
  const char* pid = std::getenv("VORTAN_X_SERVER_PID");
  if (pid == nullptr || *pid == '\0') return -1;
  std::ifstream stat(std::string("/proc/") + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void sleep_seconds(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

double cpu_percent(const CpuMark& from, const CpuMark& to) {
  const double elapsed = to.time - from.time;
  return elapsed > 0 ? 100.0 * (to.cpu_seconds - from.cpu_seconds) / elapsed : 0;
}

double server_cpu_percent(const CpuMark& from, const CpuMark& to) {
  const double elapsed = to.time - from.time;
  if (from.server_cpu_seconds < 0 || to.server_cpu_seconds < 0 || !(elapsed > 0)) return -1;
  return 100.0 * (to.server_cpu_seconds - from.server_cpu_seconds) / elapsed;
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
  return {now(), process - own, server_cpu_seconds()};
}

}  // namespace vortan::measure
