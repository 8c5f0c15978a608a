// Recording and replaying a run. A recording holds everything a run reads
// from the host: every answer of now() and of the time of day, and what every
// wait and poll delivered to the machine's keyboard (the keys put into the
// typed-key queue, the controller's last byte, a closed window), in order,
// with the timeline time at which each call returned. Played back, the same
// programs on the same files make the same calls, get the same answers and
// end in the same screen and files.
//
// The file is text, one call a line:
//
//   VORTAN-RECORDING 1
//   note skip-intro 1              things the starter needs to run it again
//   file game.dat 303030300d0a     a starting file's bytes in hexadecimal
//   absent LG.FLG                  a starting file that did not exist
//   attach                         a program's services were made
//   day 36000.5                    start_time_of_day (written when it changes)
//   now 0.0123                     an answer of now()
//   wait 0.5 @0.5 +0048 s72        wait_until(0.5) returned at 0.5, after
//                                  the key text 00 48 went into the queue
//                                  and the controller's byte became 72
//   input @3.2 =0d,1b s129 quit    wait_for_input; "=" replaces the whole
//                                  queue; quit: the window was closed
//   input @4 p+d40:60,u40:60       the pointer's left button down and up at
//                                  (40, 60) ("m" a move, "r" after it the
//                                  right button; "p=" replaces the queue)
//   poll @3.20001                  poll
#pragma once

#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/backend.hpp"
#include "vortan/machine.hpp"

namespace vortan {

inline constexpr std::string_view RECORDING_HEADER = "VORTAN-RECORDING 1";
// The last line of a finished recording.
inline constexpr std::string_view RECORDING_END = "end";

// A file of the working directory as the run found it at its start.
struct RecordedFile {
  std::string name;                  // as the programs spell it ("GFX\SM.gfx")
  std::optional<std::string> bytes;  // nothing: the file did not exist
};

// One call of the backend that tells the program something.
struct RecordedCall {
  enum class Kind { ATTACH, TIME_OF_DAY, NOW, WAIT_UNTIL, WAIT_FOR_INPUT, POLL };
  Kind kind = Kind::ATTACH;
  // TIME_OF_DAY and NOW: the answer. WAIT_UNTIL: the deadline asked for.
  double value = 0;
  // The waits and poll: the timeline time when the call returned.
  double time = 0;
  // What the call changed in the keyboard: keys put at the end of the queue,
  // or (queue_replaced) the whole queue as it was afterwards.
  bool queue_replaced = false;
  std::vector<std::string> keys;
  std::optional<int> scan_code;  // the controller's byte, when it changed
  // The same for the pointer's events.
  bool pointer_replaced = false;
  std::vector<PointerEvent> pointer;
  bool quit = false;  // the window was closed (or the script ended)
  int line = 0;       // where it stands in the file, for messages
};

struct Recording {
  std::vector<std::pair<std::string, std::string>> notes;
  std::vector<RecordedFile> files;
  std::vector<RecordedCall> calls;
  // True when the recording ends with its end line, which the recorder
  // writes as it finishes: one without it was cut short (a kill, a crash).
  bool complete = false;

  // The value of a note, or nothing.
  std::optional<std::string> note(std::string_view key) const;
};

// Reads a recording; a malformed line throws ServiceError naming the source
// and the line.
Recording parse_recording(std::string_view text, std::string_view source_name);
// "File not found" when the file does not exist.
Recording read_recording(const std::filesystem::path& path);

// The line of a call, as the recorder writes it (without the line end).
std::string recorded_call_line(const RecordedCall& call);

// A backend that passes every call on to `inner` and writes what the run read
// to a file. Notes and files go before the first call.
class RecordingBackend final : public Backend {
 public:
  // Throws ServiceError when the file cannot be written.
  RecordingBackend(std::unique_ptr<Backend> inner, const std::filesystem::path& path);
  ~RecordingBackend() override;

  void record_note(std::string_view key, std::string_view value);
  void record_file(std::string_view name, const std::optional<std::string>& bytes);
  // Writes what is buffered to the disk.
  void flush();
  // Ends the recording: writes its end line, forces it to the disk and
  // closes it. When any of its writes failed (a full disk, an I/O error), the
  // incomplete recording is removed and ServiceError says why: the run that
  // made it must not end as if it had been recorded. A recording the
  // destructor finds not finished (the run stopped on a failure) is removed
  // too, and standard error says so.
  void finish();

  void attach(Machine& machine) override;
  void detach() override;
  double now() override;
  double start_time_of_day() override;
  void wait_until(double deadline) override;
  void wait_for_input() override;
  void poll() override;
  void start_tone(double start, double frequency, double seconds) override;
  void stop_tone(double time) override;
  void beep(double time) override;
  bool ends_without_notice() override;
  void log_tone(double start, double frequency, double ticks) override;
  void log_beep(double time) override;
  void log_print(char screen, int row, int column, int colour, std::string_view text) override;

 private:
  void write_line(const std::string& line);
  bool remove_if_plain() const;
  void note_failure();
  void header_line(const std::string& line);
  void call_line(const RecordedCall& call);
  // The waits and poll: runs `call` on the inner backend and records what it
  // changed in the keyboard.
  template <typename Call>
  void record_delivery(RecordedCall::Kind kind, double value, Call&& call);

  std::unique_ptr<Backend> inner_;
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  int error_ = 0;  // of the first write that failed
  Machine* machine_ = nullptr;
  bool calls_started_ = false;
  std::optional<double> last_time_of_day_;
};

// How a replay went.
struct ReplayStatus {
  std::size_t calls_used = 0;  // calls of the recording played so far
  std::size_t calls_total = 0;
  bool diverged = false;  // the program asked for something else
  bool stopped = false;   // the presenter's window was closed
  std::string message;    // what diverged, where
  bool complete() const { return !diverged && !stopped && calls_used == calls_total; }
};

// A backend that plays a recording: the answers and key events come from it.
// `presenter` (may be null) shows the screen and plays the tones, paced to
// the recorded timeline; its own key events are dropped, a closed window
// stops the replay. When the program asks for something the recording does
// not hold next (or holds no more), the replay says so once on standard error
// and the program gets a quit, as if the window had been closed.
class ReplayBackend final : public Backend {
 public:
  ReplayBackend(Recording recording, std::unique_ptr<Backend> presenter);
  ~ReplayBackend() override;

  const ReplayStatus& status() const { return status_; }
  const Recording& recording() const { return recording_; }

  void attach(Machine& machine) override;
  void detach() override;
  double now() override;
  double start_time_of_day() override;
  void wait_until(double deadline) override;
  void wait_for_input() override;
  void poll() override;
  void start_tone(double start, double frequency, double seconds) override;
  void stop_tone(double time) override;
  void beep(double time) override;
  void log_tone(double start, double frequency, double ticks) override;
  void log_beep(double time) override;
  void log_print(char screen, int row, int column, int colour, std::string_view text) override;

 private:
  // The next call if it is of `kind` (and, for WAIT_UNTIL, for `deadline`);
  // otherwise the replay ends there.
  const RecordedCall* take(RecordedCall::Kind kind, double deadline = 0);
  void end_replay(const std::string& message, bool diverged);
  void deliver(RecordedCall::Kind kind, double deadline);

  Recording recording_;
  std::unique_ptr<Backend> presenter_;
  Machine* machine_ = nullptr;
  std::size_t next_ = 0;
  double last_time_ = 0;
  double time_of_day_ = 0;
  bool ended_ = false;
  ReplayStatus status_;
};

// The backend of a single program as the environment asks: VORTAN_REPLAY
// names a recording to play with `backend` as its presenter; VORTAN_RECORD
// names a file to record into. Without either, `backend` itself.
std::unique_ptr<Backend> with_recording_from_environment(std::unique_ptr<Backend> backend);

// The text of a key as a recording spells it: its bytes in hexadecimal.
std::string hex_bytes(std::string_view bytes);
// Nothing when the text is not an even number of hexadecimal digits.
std::optional<std::string> bytes_from_hex(std::string_view hex);

}  // namespace vortan
