// The player at the keyboard, for the diagnostics: a thread that runs a
// scenario's script against the window backend, queueing key events exactly
// as the window system would (from outside the program's own thread, at
// moments the program does not choose), and taking CPU readings of the
// process.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "measure/diagnostics_backend.hpp"

namespace vortan::measure {

// The process's CPU time (user and system, all threads but the driver's own)
// at a moment of the timeline.
struct CpuMark {
  double time = 0;
  double cpu_seconds = 0;
  // The X server's CPU time when VORTAN_X_SERVER_PID names it, else -1.
  double server_cpu_seconds = -1;
};
// Percent of one core used between two marks.
double cpu_percent(const CpuMark& from, const CpuMark& to);
// The same for the X server; -1 when it was not read.
double server_cpu_percent(const CpuMark& from, const CpuMark& to);

class InputDriver {
 public:
  using Script = std::function<void(InputDriver&)>;
  InputDriver(DiagnosticsBackend& backend, Script script);
  ~InputDriver();
  InputDriver(const InputDriver&) = delete;
  InputDriver& operator=(const InputDriver&) = delete;

  // Tells the script the program has ended and waits for the thread.
  void finish();

  // ---- For the script (on the driver's thread) ----
  DiagnosticsBackend& backend() { return backend_; }
  double now() { return backend_.timeline_now(); }
  // False when the program ended first.
  bool sleep_until(double time);
  bool sleep_for(double seconds) { return sleep_until(now() + seconds); }
  // Waits until `condition` holds (looked at every millisecond); false when
  // the program ended or `timeout` seconds passed first.
  bool wait_for(const std::function<bool()>& condition, double timeout);
  bool ended() const { return ended_.load(); }

  // SDL's names of keys ("Left", "Space", "S"); a printable key also types
  // `text` as the window system does.
  void key_down(std::string_view key, std::string_view text = {});
  void key_up(std::string_view key);
  // A press the latency records follow: noted, then queued.
  void key_down_timed(std::string_view key);
  void close_window();
  CpuMark mark();

 private:
  DiagnosticsBackend& backend_;
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

}  // namespace vortan::measure
