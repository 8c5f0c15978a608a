// A backend for the services' own tests: a virtual clock that moves only by
// waits, and scripted key events that arrive at given times.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/virtual_clock_backend.hpp"

namespace vortan::testing {

class FakeBackend : public VirtualClockBackend {
 public:
  struct KeyEvent {
    double time;
    int make_code;
    std::string text;
  };
  struct Tone {
    double start;
    double frequency;
    double seconds;
  };

  // Seconds since midnight at timeline 0.
  double time_of_day = 36000.0;
  // The virtual time.
  double time = 0.0;
  // When no key is left, a wait for input ends the script as a closed window does.
  std::deque<KeyEvent> events;
  std::vector<Tone> tones;
  std::vector<double> stops;
  std::vector<double> beeps;
  std::vector<Tone> logged_tones;   // seconds holds the ticks here
  std::vector<std::string> prints;  // "G row column colour text"
  std::vector<double> waits;        // every deadline asked for
  int polls = 0;
  // machine().text_wanted at every poll and wait for input.
  std::vector<bool> text_wanted_seen;

  // Keys typed at the current time, one key event per character.
  void type(const std::string& keys) {
    for (const char c : keys) events.push_back({time, 0x1E, std::string(1, c)});
  }
  void press_at(double at, int make_code, const std::string& text) { events.push_back({at, make_code, text}); }

  double now() override { return time; }
  double start_time_of_day() override { return time_of_day; }
  void wait_until(double deadline) override {
    waits.push_back(deadline);
    if (deadline > time) time = deadline;
    deliver();
  }
  void wait_for_input() override {
    text_wanted_seen.push_back(machine().text_wanted);
    if (events.empty()) {
      machine().quit_requested = true;
      return;
    }
    if (events.front().time > time) time = events.front().time;
    deliver();
  }
  void poll() override {
    ++polls;
    text_wanted_seen.push_back(machine().text_wanted);
    deliver();
  }
  void start_tone(double start, double frequency, double seconds) override {
    tones.push_back({start, frequency, seconds});
  }
  void stop_tone(double at) override { stops.push_back(at); }
  void beep(double at) override { beeps.push_back(at); }
  void log_tone(double start, double frequency, double ticks) override {
    logged_tones.push_back({start, frequency, ticks});
  }
  void log_print(char screen, int row, int column, int colour, std::string_view text) override {
    prints.push_back(std::string(1, screen) + " " + std::to_string(row) + " " + std::to_string(column) + " " +
                     std::to_string(colour) + " " + std::string(text));
  }

 private:
  void deliver() {
    while (!events.empty() && events.front().time <= time) {
      machine().key_down(events.front().make_code, events.front().text);
      events.pop_front();
    }
  }
};

}  // namespace vortan::testing
