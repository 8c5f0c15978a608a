// The command line of `vortan`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/backend.hpp"

namespace vortan::launcher {

// What the command line asks for. A display setting left unset keeps the
// value of the settings file.
struct LauncherOptions {
  bool skip_intro = false;
  bool help = false;
  bool version = false;
  std::optional<bool> fullscreen;
  std::optional<int> scale;
  std::optional<WindowSettings::Aspect> aspect;
  std::optional<int> volume_percent;
  bool no_sound = false;
  std::string record_path;        // empty: no recording
  std::string replay_path;        // empty: no replay
  std::string install_pack_path;  // empty: none to install
  std::string pack_path;          // empty: the installed packs
  // --edit [FILE]: the level editor on FILE (EDIT_DEFAULT_FILE when none).
  bool edit = false;
  std::string edit_path;
};

// The level file --edit opens when it names none, in the current folder.
inline constexpr std::string_view EDIT_DEFAULT_FILE = "newlevel";

struct ParsedOptions {
  LauncherOptions options;
  std::string error;  // empty when the command line is good
};

// The words after the program name. Options may be written "--scale 3" or
// "--scale=3"; a word that is not an option is an error.
ParsedOptions parse_options(const std::vector<std::string>& words);

// A whole number written alone in the text, from `lowest` to `highest`.
std::optional<int> whole_number(std::string_view text, int lowest, int highest);

// The aspect of a name: "4:3", "square" or "5x6".
std::optional<WindowSettings::Aspect> aspect_of_name(std::string_view name);

// The text of --help.
std::string usage_text();
// The text of --version.
std::string version_text();

}  // namespace vortan::launcher
