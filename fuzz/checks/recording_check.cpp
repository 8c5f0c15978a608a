// Check of the recordings' reader, on a file given to `--replay`: it is read,
// its files laid out as a replay lays them out, and its calls played back.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fuzz/checks/fuzz_machine.hpp"
#include "fuzz/checks/reader_checks.hpp"
#include "launcher/recorded_session.hpp"
#include "vortan/replay.hpp"

namespace vortan::fuzz {
namespace {

constexpr std::string_view SOURCE = "fuzz.rec";

bool same_call(const RecordedCall& a, const RecordedCall& b) {
  return a.kind == b.kind && a.value == b.value && a.time == b.time && a.queue_replaced == b.queue_replaced &&
         a.keys == b.keys && a.scan_code == b.scan_code && a.pointer_replaced == b.pointer_replaced &&
         a.pointer.size() == b.pointer.size() && a.quit == b.quit;
}

// The calls as a program makes them, in the recorded order: the replay
// answers every one of them and ends complete.
void play_back(Recording recording) {
  const std::vector<RecordedCall> calls = recording.calls;
  Machine machine;
  ReplayBackend replay(std::move(recording), nullptr);
  using Kind = RecordedCall::Kind;
  bool attached = false;
  for (const RecordedCall& call : calls) {
    switch (call.kind) {
      case Kind::ATTACH:
        replay.attach(machine);
        attached = true;
        break;
      case Kind::TIME_OF_DAY: replay.start_time_of_day(); break;
      case Kind::NOW: replay.now(); break;
      case Kind::WAIT_UNTIL:
      case Kind::WAIT_FOR_INPUT:
      case Kind::POLL:
        if (!attached) {
          // A wait before any program attached is refused, not played.
          try {
            replay.poll();
          } catch (const ServiceError&) {
            return;
          }
          violation("a wait before attach was played");
        }
        if (call.kind == Kind::WAIT_UNTIL) replay.wait_until(call.value);
        if (call.kind == Kind::WAIT_FOR_INPUT) replay.wait_for_input();
        if (call.kind == Kind::POLL) replay.poll();
        break;
    }
    for (const PointerEvent& event : machine.pointer_events) {
      if (event.x < 0 || event.x >= SCREEN_WIDTH || event.y < 0 || event.y >= SCREEN_HEIGHT) {
        violation("a pointer event off the screen was delivered");
      }
    }
    if (machine.scan_code < 0 || machine.scan_code > 255) violation("a scan code out of a byte was delivered");
  }
  if (!replay.status().complete()) violation("a faithful replay did not end complete: " + replay.status().message);
}

}  // namespace

void check_recording(std::string_view bytes) {
  Recording recording;
  try {
    recording = parse_recording(bytes, SOURCE);
  } catch (const ServiceError& error) {
    if (error.detail().rfind(std::string(SOURCE), 0) != 0)
      violation("the error does not name the file: " + error.detail());
    const std::size_t at = error.detail().find(" line ");
    if (at != std::string::npos) {
      const int line = std::atoi(error.detail().c_str() + at + 6);
      if (line < 1 || line > line_count(bytes) + 1)
        violation("the error names a line not in the file: " + error.detail());
    }
    return;
  }
  // Every call, written as the recorder writes it, reads back the same.
  std::string written = std::string(RECORDING_HEADER) + "\n";
  for (const RecordedCall& call : recording.calls) written += recorded_call_line(call) + "\n";
  Recording again;
  try {
    again = parse_recording(written, SOURCE);
  } catch (const ServiceError& error) {
    violation("the written calls are refused: " + std::string(error.what()));
  }
  if (again.calls.size() != recording.calls.size()) violation("the written calls read back as another number");
  for (std::size_t i = 0; i < again.calls.size(); ++i) {
    if (!same_call(again.calls[i], recording.calls[i]))
      violation("call " + recorded_call_line(recording.calls[i]) + " does not survive being written");
  }

  // Its files go into the replay's own folder, and nowhere else.
  Workspace workspace;
  const std::filesystem::path folder = workspace.path() / "outer" / "replay";
  try {
    launcher::restore_player_files(recording, folder);
  } catch (const std::runtime_error&) {
    // A file it cannot lay out ends the replay before it starts.
  }
  for (const auto& [path, file_bytes] : workspace.snapshot()) {
    if (path.rfind("outer/replay/", 0) != 0) violation("the recording wrote " + path + " outside the replay's folder");
  }
  play_back(std::move(recording));
}

}  // namespace vortan::fuzz
