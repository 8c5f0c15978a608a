// The diagnostics mode of the programs: a backend that passes every call on
// to the window backend unchanged and writes down, on the program's timeline,
// what the program waited for and when it got back, every present of the
// window, every tone, every printed text and, while a key pressed by the
// input driver has not yet been shown, when the game's player first changed
// and when the first present showed it.
//
// It only watches: the program makes the same calls and gets the same
// answers as without it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/core/game_state.hpp"
#include "vortan/delegating_backend.hpp"
#include "vortan/machine.hpp"

namespace vortan::measure {

// A wait_until call, or a wait_for_input (deadline -1). Delay waits are
// those of the delay units (the game's counting loops); `units` is how many
// delay units they stand for.
struct WaitRecord {
  double deadline = 0;
  double entry = 0;  // timeline time when the program asked
  double exit = 0;   // when the wait returned
  bool delay = false;
  double units = 0;
  // The delay pacing had fallen further behind than its slack and forgot
  // the lost time (the wait started from now instead of the last deadline).
  bool slack_reset = false;
  bool presented = false;  // the window was presented during the wait
};

struct PresentRecord {
  double time = 0;             // when the present finished
  std::uint64_t version = 0;   // the screen version it showed
  std::uint64_t presents = 0;  // presents the call made (1 unless a long wait)
  double seconds = 0;          // what they cost the program's thread
};

struct ToneRecord {
  double call_time = 0;  // when the program handed the tone over
  double start = 0;      // when it is to sound, on the timeline
  double frequency = 0;
  double seconds = 0;
};

struct PrintRecord {
  double time = 0;
  std::uint64_t version = 0;  // the screen version right after the print
  std::string text;
};

// A key press by the input driver and when the game first showed it.
struct LatencyRecord {
  double press = 0;    // the event was queued
  double effect = -1;  // the game's player first moved or turned (-1: never)
  std::uint64_t effect_version = 0;
  double shown = -1;  // the first present showing it (-1: never)
};

class DiagnosticsBackend final : public DelegatingBackend {
 public:
  explicit DiagnosticsBackend(std::unique_ptr<Backend> window);

  Backend& window() { return inner(); }
  // The game whose player the latency records follow (main thread only).
  void watch_player(const game::GameState* state) { player_ = state; }

  // Thread-safe, for the input driver: the timeline time, and a press it is
  // about to queue (called before the key event is pushed).
  double timeline_now() { return inner().now(); }
  void note_press(double time);
  // When the game printed "Press a key..." (a negative value until it did).
  double prompt_time() const { return prompt_time_.load(); }
  // When the first wait of a main-loop pass began (negative until then).
  double first_pass_time() const { return first_pass_time_.load(); }
  // Passes seen so far (delay waits of the pass's length).
  std::uint64_t passes() const { return passes_.load(); }

  // The records, for the report once the program has ended.
  const std::vector<WaitRecord>& waits() const { return waits_; }
  const std::vector<PresentRecord>& presents() const { return presents_; }
  const std::vector<ToneRecord>& tones() const { return tones_; }
  const std::vector<PrintRecord>& prints() const { return prints_; }
  std::vector<LatencyRecord> latencies() const;
  double refresh_rate();

  void wait_until(double deadline) override;
  void wait_for_input() override;
  void poll() override;
  void start_tone(double start, double frequency, double seconds) override;
  void log_print(char screen, int row, int column, int colour, std::string_view text) override;

 private:
  // Before and after each call that may deliver events or present.
  void before_call();
  void after_call();

  const game::GameState* player_ = nullptr;

  std::vector<WaitRecord> waits_;
  std::vector<PresentRecord> presents_;
  std::vector<ToneRecord> tones_;
  std::vector<PrintRecord> prints_;
  std::uint64_t presents_seen_ = 0;
  double present_seconds_seen_ = 0;
  double last_delay_deadline_ = 0;
  bool other_wait_since_delay_ = false;  // a wait not a delay came after the last delay

  // Presses: written by the driver thread under the lock, followed here.
  mutable std::mutex presses_lock_;
  std::vector<LatencyRecord> presses_;
  std::size_t baseline_taken_ = 0;  // presses whose starting player is known
  float baseline_x_ = 0, baseline_y_ = 0, baseline_dir_ = 0;

  std::atomic<double> prompt_time_{-1};
  std::atomic<double> first_pass_time_{-1};
  std::atomic<std::uint64_t> passes_{0};
};

}  // namespace vortan::measure
