/*
 * Works out the player's folder and the settings path from an Environment value instead of the
 * process itself, so only process_environment touches the real variables. Both paths take the XDG
 * folder if it is usable and otherwise one under HOME.
 */
#include "launcher/player_files.hpp"

#include <cstdlib>
#include <stdexcept>

#include "player_files/player_files.hpp"

namespace vortan::launcher {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  // A std::string must not be built from a null pointer, so an unset variable becomes "", the same
  // as one set to nothing.
  return value != nullptr ? value : "";
}

// The XDG base folder of `variable`, else `home`/`fallback`.
std::filesystem::path base_directory(const std::string& variable_value, const Environment& environment,
                                     const char* variable_name, const char* fallback) {
  std::filesystem::path base(variable_value);
  // A relative value falls through to HOME just as an empty one does.
  if (!variable_value.empty() && base.is_absolute()) return base;
  if (environment.home.empty()) {
    throw std::runtime_error(std::string("neither ") + variable_name + " nor HOME names a folder to keep files in");
  }
  return std::filesystem::path(environment.home) / fallback;
}

}  // namespace

Environment process_environment() { return {variable("XDG_DATA_HOME"), variable("XDG_CONFIG_HOME"), variable("HOME")}; }

std::filesystem::path player_directory(const Environment& environment) {
  return base_directory(environment.xdg_data_home, environment, "XDG_DATA_HOME", ".local/share") / "vortan";
}

std::filesystem::path settings_path(const Environment& environment) {
  return base_directory(environment.xdg_config_home, environment, "XDG_CONFIG_HOME", ".config") / "vortan" /
         player_files::SETTINGS_FILE;
}

}  // namespace vortan::launcher
