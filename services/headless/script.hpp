// The input script of the headless backend: one event per line, read once at
// start-up into a list of timed events.
//
//   # a comment            blank lines are ignored
//   at 1.5 press UP        T seconds after the program starts
//   +0.25 release UP       T seconds after the previous line
//   at 3 type abc{ENTER}   each character as a press and release of its key
//   +1 snapshot intro      NAME.png (and NAME.txt on the text screen)
//   +1 click 40 60         the pointer's left button down and up at (40, 60)
//   +1 quit                as closing the window
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/headless_timing.hpp"
#include "vortan/machine.hpp"
#include "vortan/pc_keys.hpp"

namespace vortan::headless {

// Without a quit line the script ends this long after its last event.
inline constexpr Nanoseconds IMPLICIT_QUIT_DELAY = NANOSECONDS_PER_SECOND;

struct ScriptEvent {
  enum class Kind { PRESS, RELEASE, SNAPSHOT, QUIT, POINTER };
  Nanoseconds time = 0;
  Kind kind = Kind::QUIT;
  const keys::PcKey* key = nullptr;  // PRESS and RELEASE
  std::string text;                  // PRESS: what enters the typed-key queue
  std::string name;                  // SNAPSHOT: the file name without extension
  int line = 0;                      // where it was written, for messages
  PointerEvent pointer;              // POINTER
};

struct Script {
  // In time order; events of the same time in the order they were written.
  std::vector<ScriptEvent> events;
  // True when the last event is a quit added because the script had none.
  bool implicit_quit = false;
};

// Reads the script text. A malformed line throws ServiceError naming the
// source, the line number, the line and what is wrong with it.
Script parse_script(std::string_view text, std::string_view source_name);
// Reads the script file; a missing file is "File not found".
Script read_script_file(const std::string& path);

}  // namespace vortan::headless
