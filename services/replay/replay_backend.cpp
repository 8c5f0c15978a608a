// The replay: answers every call from a recording, and shows it through a
// presenter when there is one.
#include <cstdio>

#include "vortan/machine.hpp"
#include "vortan/replay.hpp"
#include "vortan/services.hpp"

namespace vortan {
namespace {

// The wording completes the messages of take(). With no default case, a compiler can warn when a
// new kind lacks a name; the last return serves only values outside the enumeration.
const char* call_name(RecordedCall::Kind kind) {
  switch (kind) {
    case RecordedCall::Kind::ATTACH: return "a new program (attach)";
    case RecordedCall::Kind::TIME_OF_DAY: return "the time of day";
    case RecordedCall::Kind::NOW: return "the time (now)";
    case RecordedCall::Kind::WAIT_UNTIL: return "a wait";
    case RecordedCall::Kind::WAIT_FOR_INPUT: return "a wait for a key";
    case RecordedCall::Kind::POLL: return "a keyboard poll";
  }
  return "?";
}

}  // namespace

ReplayBackend::ReplayBackend(Recording recording, std::unique_ptr<Backend> presenter)
    : recording_(std::move(recording)), presenter_(std::move(presenter)) {
  // Counts from the member, since the parameter has already been moved from.
  status_.calls_total = recording_.calls.size();
}

ReplayBackend::~ReplayBackend() = default;

// Only the first ending counts, so its message is not overwritten by what follows from it. The
// replay ends either as diverged, which is also printed, or as stopped. The program learns of it
// through quit_requested.
void ReplayBackend::end_replay(const std::string& message, bool diverged) {
  if (ended_) return;
  ended_ = true;
  status_.diverged = diverged;
  status_.stopped = !diverged;
  status_.message = message;
  if (diverged) std::fprintf(stderr, "vortan: replay: %s\n", message.c_str());
  if (machine_ != nullptr) machine_->quit_requested = true;
}

// Checks the next recorded call against the one the program makes and moves on only when they
// match, so calls_used counts matched calls. Null means that the replay has ended, now or earlier.
// The pointer refers into recording_.calls, which must stay unchanged while it is in use.
const RecordedCall* ReplayBackend::take(RecordedCall::Kind kind, double deadline) {
  if (ended_) return nullptr;
  if (next_ >= recording_.calls.size()) {
    end_replay(std::string(recording_.complete ? "the recording ends"
                                               : "the recording is incomplete: it was cut short before its end line") +
                   ", but the program asks for " + call_name(kind),
               true);
    return nullptr;
  }
  const RecordedCall& call = recording_.calls[next_];
  if (call.kind != kind) {
    end_replay("line " + std::to_string(call.line) + " holds " + call_name(call.kind) + ", but the program asks for " +
                   call_name(kind),
               true);
    return nullptr;
  }
  // The program computes its deadlines from the times it was given, so a
  // faithful replay asks for exactly the recorded one.
  if (kind == RecordedCall::Kind::WAIT_UNTIL && call.value != deadline) {
    char detail[160];
    // Seventeen significant digits tell any two doubles apart: 0.3 and 0.1 + 0.2 print as
    // 0.29999999999999999 and 0.30000000000000004.
    std::snprintf(detail, sizeof detail, "line %d waits until %.17g, but the program waits until %.17g", call.line,
                  call.value, deadline);
    end_replay(detail, true);
    return nullptr;
  }
  ++next_;
  status_.calls_used = next_;
  return &call;
}

// machine_ is set before take(), because a mismatch there ends the replay and must reach this
// machine. A program attached after the end is told to quit at once.
void ReplayBackend::attach(Machine& machine) {
  machine_ = &machine;
  if (presenter_) presenter_->attach(machine);
  if (ended_) {
    machine.quit_requested = true;
    return;
  }
  take(RecordedCall::Kind::ATTACH);
}

void ReplayBackend::detach() {
  machine_ = nullptr;
  if (presenter_) presenter_->detach();
}

// Once the replay has ended, time stands still at the last recorded value.
double ReplayBackend::now() {
  if (const RecordedCall* call = take(RecordedCall::Kind::NOW)) last_time_ = call->value;
  return last_time_;
}

double ReplayBackend::start_time_of_day() {
  // Recorded only when it changed: the next line holds it, or the last one
  // still stands.
  if (!ended_ && next_ < recording_.calls.size() && recording_.calls[next_].kind == RecordedCall::Kind::TIME_OF_DAY) {
    time_of_day_ = take(RecordedCall::Kind::TIME_OF_DAY)->value;
  }
  return time_of_day_;
}

// Puts the recorded input into the machine in place of live input. A call that does not match
// delivers nothing.
void ReplayBackend::deliver(RecordedCall::Kind kind, double deadline) {
  if (machine_ == nullptr) throw ServiceError(std::string(ERROR_ILLEGAL_CALL), "replay used before attach");
  const RecordedCall* call = take(kind, deadline);
  if (call == nullptr) return;
  if (presenter_) {
    // The presenter shows the screen and keeps the recorded pace; keys typed
    // at it now do not belong to the run.
    const std::deque<std::string> queue = machine_->key_queue;
    const std::deque<PointerEvent> pointer = machine_->pointer_events;
    const int scan_code = machine_->scan_code;
    const bool quit = machine_->quit_requested;
    // Waits until the time at which the recorded call returned, not the deadline: a wait for a key
    // has none.
    presenter_->wait_until(call->time);
    // Only a quit that arose during this wait means that the window was closed.
    if (machine_->quit_requested && !quit) {
      end_replay("the window was closed", false);
      return;
    }
    // The queues must be as they were before the wait, because the recorded keys and events were
    // worked out against that state.
    machine_->key_queue = queue;
    machine_->pointer_events = pointer;
    machine_->scan_code = scan_code;
  }
  if (call->queue_replaced) machine_->key_queue.clear();
  for (const std::string& key : call->keys) machine_->key_queue.push_back(key);
  if (call->scan_code) machine_->scan_code = *call->scan_code;
  // The events as the recorded run's machine took them (it wanted them).
  if (call->pointer_replaced) machine_->pointer_events.clear();
  for (const PointerEvent& event : call->pointer) machine_->pointer_events.push_back(event);
  if (call->quit) machine_->quit_requested = true;
  // The recorder writes no NOW line for this time, so it is kept here for now() to return if the
  // replay ends next.
  last_time_ = call->time;
}

void ReplayBackend::wait_until(double deadline) { deliver(RecordedCall::Kind::WAIT_UNTIL, deadline); }
// The 0 is not compared: take() checks the deadline only for WAIT_UNTIL.
void ReplayBackend::wait_for_input() { deliver(RecordedCall::Kind::WAIT_FOR_INPUT, 0); }
void ReplayBackend::poll() { deliver(RecordedCall::Kind::POLL, 0); }

// Sound takes no recorded call, so it cannot make the replay diverge; without a presenter it is
// dropped.
void ReplayBackend::start_tone(double start, double frequency, double seconds) {
  if (presenter_) presenter_->start_tone(start, frequency, seconds);
}
void ReplayBackend::stop_tone(double time) {
  if (presenter_) presenter_->stop_tone(time);
}
void ReplayBackend::beep(double time) {
  if (presenter_) presenter_->beep(time);
}
void ReplayBackend::log_tone(double start, double frequency, double ticks) {
  if (presenter_) presenter_->log_tone(start, frequency, ticks);
}
void ReplayBackend::log_beep(double time) {
  if (presenter_) presenter_->log_beep(time);
}
// The text is not compared with the recording either.
void ReplayBackend::log_print(char screen, int row, int column, int colour, std::string_view text) {
  if (presenter_) presenter_->log_print(screen, row, column, colour, text);
}

}  // namespace vortan
