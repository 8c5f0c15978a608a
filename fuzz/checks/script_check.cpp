// Check of the headless backend's input script parser.
#include <string>

#include "fuzz/checks/fuzz_machine.hpp"
#include "fuzz/checks/reader_checks.hpp"
#include "headless/script.hpp"

namespace vortan::fuzz {

void check_script(std::string_view bytes) {
  constexpr std::string_view source = "fuzz.script";
  headless::Script script;
  try {
    // A script may be refused, but only by a ServiceError that names the source and a valid line;
    // a refusal ends the check here.
    script = headless::parse_script(bytes, source);
  } catch (const ServiceError& error) {
    expect_names_file(error, source, bytes);
    return;
  }
  if (script.events.empty()) violation("a script parsed to no events, not even its quit");
  headless::Nanoseconds previous = 0;
  for (const headless::ScriptEvent& event : script.events) {
    // Equal times pass, so several events may share one moment.
    if (event.time < previous) violation("the events are not in time order");
    previous = event.time;
    const bool key_event =
        event.kind == headless::ScriptEvent::Kind::PRESS || event.kind == headless::ScriptEvent::Kind::RELEASE;
    // Comparing the two truths catches both mistakes: a PRESS with a null key gives true against
    // false, a QUIT carrying a key false against true.
    if (key_event != (event.key != nullptr)) violation("a key event without its key, or a key on another event");
    if (event.kind == headless::ScriptEvent::Kind::SNAPSHOT && event.name.empty())
      violation("a snapshot without a name");
  }
  bool quits = false;
  // The quit may stand anywhere in the list; its place is not checked.
  for (const headless::ScriptEvent& event : script.events)
    quits = quits || event.kind == headless::ScriptEvent::Kind::QUIT;
  if (!quits) violation("a script without a quit event");
}

}  // namespace vortan::fuzz
