// The backend a route is made on. It keeps time exactly as the headless
// backend does (a small step at every poll, waits jump ahead, held keys
// repeat), but its key events come from a driver that watches the game as
// it plays, and it writes them down as a headless input script: played back
// by the built game, the script makes the same run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/headless_timing.hpp"
#include "vortan/machine.hpp"
#include "vortan/pc_keys.hpp"
#include "vortan/virtual_clock_backend.hpp"

namespace vortan::routes {

using headless::Nanoseconds;

// What the driver is told, and what it may do about it.
class RouteBackend;
struct Driver {
  // At every poll (every read of the keyboard).
  std::function<void(RouteBackend&)> on_poll;
  // The program waits for a key; the driver should send one, or the run ends.
  std::function<void(RouteBackend&)> on_wait_for_input;
  // A text printed on a screen.
  std::function<void(RouteBackend&, std::string_view)> on_print;
};

class RouteBackend final : public VirtualClockBackend {
 public:
  RouteBackend(double start_time_of_day, Driver driver);

  // Key events at `delay` seconds from now, as a script writes them.
  void press(std::string_view key, double delay = 0);
  void release(std::string_view key, double delay = 0);
  // Each character pressed and released in turn, as a `type` line does.
  void type(std::string_view text, double delay = 0);
  // The arrow key held now (empty for none).
  const std::string& held_arrow() const { return held_arrow_; }
  // Holds this arrow (or none): releases the one held, presses the new one.
  void hold_arrow(const std::string& arrow);
  // No more keys: the run ends at the program's next wait for a key.
  void end_run() { ending_ = true; }
  // Ends the run at the program's next read of the keyboard or wait.
  void quit_now() {
    ending_ = true;
    if (attached()) machine().quit_requested = true;
  }

  Nanoseconds clock() const { return clock_; }
  // Polls since the program last waited: 1 at the first read of the keyboard
  // in a main-loop pass.
  int polls_since_wait() const { return polls_since_wait_; }
  // The script of everything sent so far.
  std::string script() const;

  // The timeline in nanoseconds, so that it steps exactly as the headless
  // backend's does.
  double now() override;
  void wait_until(double deadline) override;
  void wait_for_input() override;
  void poll() override;
  void log_print(char screen, int row, int column, int colour, std::string_view text) override;

 private:
  struct Event {
    Nanoseconds time;
    bool press;
    const keys::PcKey* key;
    std::string text;
  };
  void add(Event event, std::string line);
  bool run_events(Nanoseconds limit, bool until_key);
  bool apply(const Event& event);
  Nanoseconds next_event_time() const;

  Driver driver_;
  Nanoseconds clock_ = 0;
  std::vector<Event> events_;  // in time order
  std::size_t next_ = 0;
  headless::KeyRepeat repeat_;
  std::vector<std::string> lines_;
  std::string held_arrow_;
  bool ending_ = false;
  int polls_since_wait_ = 0;
};

}  // namespace vortan::routes
