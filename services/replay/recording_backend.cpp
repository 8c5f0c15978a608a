// The recorder: passes every call on and writes what the run read.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "vortan/machine.hpp"
#include "vortan/replay.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

// Kinds that carry no number keep value at 0. The other fields stay at their defaults until
// record_delivery fills them in.
RecordedCall call_of(RecordedCall::Kind kind, double value = 0) {
  RecordedCall call;
  call.kind = kind;
  call.value = value;
  return call;
}

}  // namespace

// Opens the file before anything runs, so a path that cannot be written stops the run at once. The
// header goes through header_line while calls_started_ is still false, which makes it the first
// line.
RecordingBackend::RecordingBackend(std::unique_ptr<Backend> inner, const std::filesystem::path& path)
    : inner_(std::move(inner)), path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw ServiceError(std::strerror(errno), "recording " + path.string());
  header_line(std::string(RECORDING_HEADER));
}

// Destroying the recorder without finish() counts as an abandoned run. finish() sets file_ to
// null, so a completed recording passes straight through here.
RecordingBackend::~RecordingBackend() {
  if (file_ == nullptr) return;
  // The run stopped before its end (a start file it could not read, an
  // exception): what was written is not the run, and is not left.
  std::fclose(file_);
  file_ = nullptr;
  if (remove_if_plain()) {
    std::fprintf(stderr, "vortan: the recording %s was not finished; it is removed\n", path_.c_str());
  }
}

bool RecordingBackend::remove_if_plain() const {
  // Only a plain file is removed, never a device.
  struct stat status {};
  const bool plain = ::stat(path_.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  return plain && std::remove(path_.c_str()) == 0;
}

// The end line marks the recording as complete. Failures of the write, flush, sync and close are
// gathered in error_ and thrown only after the file is closed, so the handle is released either
// way. A second call does nothing.
void RecordingBackend::finish() {
  if (file_ == nullptr) return;
  write_line(std::string(RECORDING_END));
  if (std::fflush(file_) != 0) note_failure();
  // fsync answers EINVAL for things that cannot be synced, such as a pipe or some devices; that
  // does not count as a lost recording.
  if (::fsync(::fileno(file_)) != 0 && errno != EINVAL) note_failure();
  if (std::fclose(file_) != 0) note_failure();
  file_ = nullptr;
  if (error_ == 0) return;
  // A recording with lines missing or cut would be refused by the replay:
  // none is left.
  const bool removed = remove_if_plain();
  throw ServiceError(std::strerror(error_),
                     "the recording " + path_.string() + " could not be written" + (removed ? "; it is removed" : ""));
}

// Keeps the first error, since later ones usually follow from it. EIO stands in when errno is 0,
// because error_ == 0 means that all went well.
void RecordingBackend::note_failure() {
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

// After the first failure nothing more is written and the run goes on; finish() reports the error.
void RecordingBackend::write_line(const std::string& line) {
  if (file_ == nullptr || error_ != 0) return;
  if (std::fputs(line.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) note_failure();
}

// Notes and files must come before the calls, so the first call_line closes this section for good
// and a later note or file throws.
void RecordingBackend::header_line(const std::string& line) {
  if (calls_started_) {
    throw ServiceError(std::string(ERROR_ILLEGAL_CALL),
                       "recording " + path_.string() + ": notes and files go before the first call");
  }
  write_line(line);
}

void RecordingBackend::call_line(const RecordedCall& call) {
  calls_started_ = true;
  write_line(recorded_call_line(call));
}

void RecordingBackend::flush() {
  if (file_ != nullptr && error_ == 0 && std::fflush(file_) != 0) note_failure();
}

void RecordingBackend::record_note(std::string_view key, std::string_view value) {
  header_line("note " + std::string(key) + " " + std::string(value));
}

void RecordingBackend::record_file(std::string_view name, const std::optional<std::string>& bytes) {
  if (bytes) {
    header_line("file " + std::string(name) + " " + hex_bytes(*bytes));
  } else {
    header_line("absent " + std::string(name));
  }
}

// The line is written only once the inner backend has attached, so an attach that throws leaves
// none.
void RecordingBackend::attach(Machine& machine) {
  machine_ = &machine;
  inner_->attach(machine);
  call_line(call_of(RecordedCall::Kind::ATTACH));
  // A new program has started: what came before is safe on the disk.
  flush();
}

// Nothing to record: the next program's attach says a new one started.
void RecordingBackend::detach() {
  machine_ = nullptr;
  inner_->detach();
}

// Writes the very value it returns, so that deadlines the program computes from it come out the
// same in the replay.
double RecordingBackend::now() {
  const double time = inner_->now();
  call_line(call_of(RecordedCall::Kind::NOW, time));
  return time;
}

double RecordingBackend::start_time_of_day() {
  const double time_of_day = inner_->start_time_of_day();
  // The answer stays the same for a whole run; it is written when it changes.
  if (last_time_of_day_ != time_of_day) {
    call_line(call_of(RecordedCall::Kind::TIME_OF_DAY, time_of_day));
    last_time_of_day_ = time_of_day;
  }
  return time_of_day;
}

// Finds out what the inner backend delivered by comparing the machine's input before and after the
// call. With keys a, b waiting, a queue of a, b, c afterwards is recorded as c alone; a queue of
// b, c no longer begins with a, b, so it is marked as replaced and recorded whole. Pointer events
// are treated likewise. If the inner call throws, no line is written.
template <typename Call>
void RecordingBackend::record_delivery(RecordedCall::Kind kind, double value, Call&& call) {
  if (machine_ == nullptr) throw ServiceError(std::string(ERROR_ILLEGAL_CALL), "recorder used before attach");
  const std::deque<std::string> queue_before = machine_->key_queue;
  const std::deque<PointerEvent> pointer_before = machine_->pointer_events;
  const int scan_before = machine_->scan_code;
  const bool quit_before = machine_->quit_requested;
  call();
  RecordedCall record = call_of(kind, value);
  // Asks the inner backend directly: going through this class's now() would add a NOW line that
  // the program never asked for.
  record.time = inner_->now();
  const std::deque<std::string>& queue = machine_->key_queue;
  const bool appended =
      queue.size() >= queue_before.size() && std::equal(queue_before.begin(), queue_before.end(), queue.begin());
  if (!appended) {
    record.queue_replaced = true;
    record.keys.assign(queue.begin(), queue.end());
  } else {
    record.keys.assign(queue.begin() + static_cast<std::ptrdiff_t>(queue_before.size()), queue.end());
  }
  const std::deque<PointerEvent>& pointer = machine_->pointer_events;
  const bool pointer_appended = pointer.size() >= pointer_before.size() &&
                                std::equal(pointer_before.begin(), pointer_before.end(), pointer.begin());
  if (!pointer_appended) {
    record.pointer_replaced = true;
    record.pointer.assign(pointer.begin(), pointer.end());
  } else {
    record.pointer.assign(pointer.begin() + static_cast<std::ptrdiff_t>(pointer_before.size()), pointer.end());
  }
  if (machine_->scan_code != scan_before) record.scan_code = machine_->scan_code;
  // Only the change to quitting is recorded; a request that already stood before the call is not
  // this call's doing.
  record.quit = machine_->quit_requested && !quit_before;
  call_line(record);
  if (record.quit) flush();
}

void RecordingBackend::wait_until(double deadline) {
  record_delivery(RecordedCall::Kind::WAIT_UNTIL, deadline, [&] { inner_->wait_until(deadline); });
}

void RecordingBackend::wait_for_input() {
  record_delivery(RecordedCall::Kind::WAIT_FOR_INPUT, 0, [&] { inner_->wait_for_input(); });
}

void RecordingBackend::poll() {
  record_delivery(RecordedCall::Kind::POLL, 0, [&] { inner_->poll(); });
}

// Sound and print calls give the program nothing to read, so they pass through without a line; a
// replayed program makes them again itself.
void RecordingBackend::start_tone(double start, double frequency, double seconds) {
  inner_->start_tone(start, frequency, seconds);
}
void RecordingBackend::stop_tone(double time) { inner_->stop_tone(time); }
void RecordingBackend::beep(double time) { inner_->beep(time); }
void RecordingBackend::log_tone(double start, double frequency, double ticks) {
  inner_->log_tone(start, frequency, ticks);
}
void RecordingBackend::log_beep(double time) { inner_->log_beep(time); }
bool RecordingBackend::ends_without_notice() { return inner_->ends_without_notice(); }

void RecordingBackend::log_print(char screen, int row, int column, int colour, std::string_view text) {
  inner_->log_print(screen, row, column, colour, text);
}

}  // namespace vortan
