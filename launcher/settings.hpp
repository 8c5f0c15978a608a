// The display and sound settings that last between runs: a small text file of
// "key = value" lines, with "#" comments.
//
//   scale = 0                  window scale; 0 picks the largest that fits
//   fullscreen = no
//   aspect = 4:3               4:3, square or 5x6
//   integer_scaling = no       every pixel the same whole block of screen pixels
//   sound = yes
//   volume = 40                percent
//   pause_on_focus_loss = no
//   mute_on_focus_loss = no
//   demo = yes                 the idle menu plays a demo after 30 seconds
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/options.hpp"
#include "vortan/backend.hpp"

namespace vortan::launcher {

struct Settings {
  int scale = 0;
  bool fullscreen = false;
  WindowSettings::Aspect aspect = WindowSettings::Aspect::FOUR_BY_THREE;
  bool integer_scaling = false;
  bool sound = true;
  int volume_percent = 40;
  bool pause_on_focus_loss = false;
  bool mute_on_focus_loss = false;
  bool demo = true;
  friend bool operator==(const Settings&, const Settings&) = default;
};

struct ParsedSettings {
  Settings settings;
  // One line per ignored line: "SOURCE:LINE: what is wrong; ignored".
  std::vector<std::string> problems;
};

// Reads the text of a settings file. Unknown keys and malformed lines are
// reported and skipped; the rest still counts. A key given twice keeps the
// last value.
ParsedSettings parse_settings(std::string_view text, std::string_view source_name);

// Reads the file; a missing file gives the defaults with no problem, an
// unreadable one the defaults and a problem.
ParsedSettings read_settings_file(const std::filesystem::path& path);

// The text of a settings file holding `settings`, with a comment per key.
std::string settings_file_text(const Settings& settings);

// Writes the file with the default settings when it does not exist yet, so a
// player finds what can be set, in one step. Returns false (and leaves it)
// when it exists or cannot be written; then `problem`, when given, says why
// it could not be written.
bool write_default_settings_file(const std::filesystem::path& path, std::string* problem = nullptr);

// The settings after the command line's overrides.
Settings with_options(Settings settings, const LauncherOptions& options);

// The window backend's settings for the launcher's window.
WindowSettings window_settings(const Settings& settings);

}  // namespace vortan::launcher
