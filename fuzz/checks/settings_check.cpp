// Check of the launcher's settings file parser.
#include <string>

#include "fuzz/checks/fuzz_machine.hpp"
#include "fuzz/checks/reader_checks.hpp"
#include "launcher/settings.hpp"

namespace vortan::fuzz {

void check_settings(std::string_view bytes) {
  constexpr std::string_view source = "vortan.cfg";
  const launcher::ParsedSettings parsed = launcher::parse_settings(bytes, source);
  const launcher::Settings& settings = parsed.settings;
  if (settings.scale < 0 || settings.scale > 16) violation("scale " + std::to_string(settings.scale) + " was taken");
  if (settings.volume_percent < 0 || settings.volume_percent > 100) {
    violation("volume " + std::to_string(settings.volume_percent) + " was taken");
  }
  const int lines = line_count(bytes) + 1;
  for (const std::string& problem : parsed.problems) {
    // "vortan.cfg:LINE: what is wrong; ignored"
    if (problem.rfind(std::string(source) + ":", 0) != 0) violation("a problem does not name the file: " + problem);
    const int line = std::atoi(problem.c_str() + source.size() + 1);
    if (line < 1 || line > lines)
      violation("a problem names line " + std::to_string(line) + " of " + std::to_string(lines));
  }
  // What was taken, written out and read again, is the same with no problem.
  const launcher::ParsedSettings again = launcher::parse_settings(launcher::settings_file_text(settings), source);
  if (!(again.settings == settings) || !again.problems.empty()) violation("the settings do not survive being written");
}

}  // namespace vortan::fuzz
