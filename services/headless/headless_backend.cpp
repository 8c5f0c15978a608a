#include "headless/headless_backend.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "core/snapshot.hpp"
#include "vortan/machine.hpp"
#include "vortan/services.hpp"

namespace vortan::headless {
namespace {

constexpr Nanoseconds NEVER = std::numeric_limits<Nanoseconds>::max();

// A log file written line by line; each line reaches the disk as it is
// written, so a log is complete up to the moment a program stops.
class LogFile {
 public:
  LogFile() = default;
  LogFile(const std::string& path, const char* variable) {
    if (path.empty()) return;
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) throw ServiceError("Path/File access error", std::string(variable) + " " + path);
  }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  bool open() const { return file_ != nullptr; }
  void write_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }

 private:
  std::FILE* file_ = nullptr;
};

// Times in the logs: seconds on the program's timeline with six decimals.
std::string time_text(double seconds) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.6f", seconds);
  return buffer;
}

// Whole numbers without a decimal point, others as they are.
std::string number_in_log(double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.10g", value);
  return buffer;
}

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(Script script, const HeadlessOptions& options)
      : script_(std::move(script)),
        start_time_of_day_(options.start_time_of_day),
        tone_log_(options.tone_log_path, "VORTAN_TONE_LOG"),
        print_log_(options.print_log_path, "VORTAN_PRINT_LOG") {}

  void attach(Machine& machine) override { machine_ = &machine; }
  void detach() override { machine_ = nullptr; }
  double now() override { return static_cast<double>(clock_) / NANOSECONDS_PER_SECOND; }
  double start_time_of_day() override { return start_time_of_day_; }

  void wait_until(double deadline) override {
    Nanoseconds target = to_nanoseconds(deadline);
    run_events(std::max(clock_, target), false);
  }

  void wait_for_input() override {
    if (run_events(clock_, true)) return;
    while (!machine().quit_requested) {
      if (only_implicit_quit_left() && !repeat_.active()) {
        // Nothing in the script can answer the wait any more.
        machine().quit_requested = true;
        return;
      }
      if (run_events(next_event_time(), true)) return;
    }
  }

  void poll() override {
    clock_ += POLL_STEP;
    run_events(clock_, false);
  }

  // The headless machine has no speaker; the tone log records what it plays.
  void start_tone(double, double, double) override {}
  void stop_tone(double) override {}
  void beep(double) override {}

  void log_tone(double start, double frequency, double ticks) override {
    if (tone_log_.open()) {
      tone_log_.write_line(time_text(start) + " " + number_in_log(frequency) + " " + number_in_log(ticks));
    }
  }
  void log_beep(double time) override {
    if (tone_log_.open()) tone_log_.write_line(time_text(time) + " beep");
  }
  void log_print(char screen, int row, int column, int colour, std::string_view text) override {
    if (print_log_.open()) {
      print_log_.write_line(time_text(now()) + " " + screen + " " + std::to_string(row) + " " + std::to_string(column) +
                            " " + std::to_string(colour) + " " + std::string(text));
    }
  }

 private:
  Machine& machine() {
    if (machine_ == nullptr) throw ServiceError("Illegal function call", "headless backend used before attach");
    return *machine_;
  }

  static Nanoseconds to_nanoseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds > 1e9) return NEVER / 2;
    return std::llround(seconds * NANOSECONDS_PER_SECOND);
  }

  bool only_implicit_quit_left() const { return script_.implicit_quit && next_ + 1 == script_.events.size(); }

  Nanoseconds next_event_time() const {
    Nanoseconds next = next_ < script_.events.size() ? script_.events[next_].time : NEVER;
    return std::min(next, repeat_.next_time());
  }

  // Applies every event due up to `limit` in time order, moving the clock to
  // each; then moves the clock to `limit`. Stops at a quit, and after the
  // first key event when `until_key`. Returns true when it stopped at a key.
  bool run_events(Nanoseconds limit, bool until_key) {
    while (!machine().quit_requested) {
      Nanoseconds script_time = next_ < script_.events.size() ? script_.events[next_].time : NEVER;
      Nanoseconds repeat_time = repeat_.next_time();
      Nanoseconds time = std::min(script_time, repeat_time);
      if (time > limit) break;
      clock_ = std::max(clock_, time);
      // Of a script event and a repeat due together the script event goes
      // first, so a key released at a repeat's time does not repeat.
      bool key_event = script_time <= repeat_time ? apply(script_.events[next_++]) : repeat_key();
      if (key_event && until_key) return true;
    }
    if (!machine().quit_requested) clock_ = std::max(clock_, limit);
    return false;
  }

  bool apply(const ScriptEvent& event) {
    using Kind = ScriptEvent::Kind;
    switch (event.kind) {
      case Kind::PRESS: {
        machine().key_down(event.key->make_code, event.text);
        repeat_.press(event.key->make_code, event.text, event.time);
        return true;
      }
      case Kind::RELEASE:
        machine().key_up(event.key->make_code);
        repeat_.release(event.key->make_code);
        return true;
      case Kind::SNAPSHOT: write_snapshot(machine(), event.name); return false;
      case Kind::QUIT: machine().quit_requested = true; return false;
    }
    return false;
  }

  bool repeat_key() {
    const KeyRepeat::Repeating& repeat = repeat_.fire();
    machine().key_down(repeat.make_code, repeat.text);
    return true;
  }

  Script script_;
  std::size_t next_ = 0;  // the next script event to apply
  KeyRepeat repeat_;
  Nanoseconds clock_ = 0;
  double start_time_of_day_;
  Machine* machine_ = nullptr;
  LogFile tone_log_;
  LogFile print_log_;
};

}  // namespace

HeadlessOptions headless_options_from_environment() {
  HeadlessOptions options;
  if (const char* clock = std::getenv("VORTAN_CLOCK"); clock != nullptr && *clock != '\0') {
    char* end = nullptr;
    double value = std::strtod(clock, &end);
    if (*end != '\0' || !(value >= 0 && value < SECONDS_PER_DAY)) {
      throw ServiceError("Illegal function call",
                         std::string("VORTAN_CLOCK=") + clock + " is not seconds since midnight (0 to 86400)");
    }
    options.start_time_of_day = value;
  }
  if (const char* path = std::getenv("VORTAN_TONE_LOG")) options.tone_log_path = path;
  if (const char* path = std::getenv("VORTAN_PRINT_LOG")) options.print_log_path = path;
  return options;
}

std::unique_ptr<Backend> make_headless_backend(Script script, const HeadlessOptions& options) {
  return std::make_unique<HeadlessBackend>(std::move(script), options);
}

}  // namespace vortan::headless

namespace vortan {

std::unique_ptr<Backend> make_headless_backend(const std::string& script_path) {
  // The environment is checked before the script so that both kinds of
  // mistake are reported before the program starts.
  headless::HeadlessOptions options = headless::headless_options_from_environment();
  return headless::make_headless_backend(headless::read_script_file(script_path), options);
}

}  // namespace vortan
