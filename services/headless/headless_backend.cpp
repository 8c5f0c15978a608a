#include "headless/headless_backend.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/snapshot.hpp"
#include "headless/script_clock.hpp"
#include "vortan/machine.hpp"
#include "vortan/services.hpp"

namespace vortan::headless {
namespace {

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
      : clock_(std::move(script), write_snapshot),
        start_time_of_day_(options.start_time_of_day),
        tone_log_(options.tone_log_path, "VORTAN_TONE_LOG"),
        print_log_(options.print_log_path, "VORTAN_PRINT_LOG") {}

  void attach(Machine& machine) override { clock_.attach(machine); }
  void detach() override { clock_.detach(); }
  double now() override { return clock_.now(); }
  double start_time_of_day() override { return start_time_of_day_; }

  void wait_until(double deadline) override { clock_.wait_until(deadline); }
  void wait_for_input() override { clock_.wait_for_input(); }
  void poll() override { clock_.poll(); }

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
  ScriptClock clock_;
  double start_time_of_day_;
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
