// Where the player's own directory is, where the programs run: the progress
// flags, the saved games, the speed and the start files the launcher writes
// for the game (their names, contents and readers are player_files/). The
// shipped pictures and levels stay in the data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vortan::launcher {

// The variables the places depend on; empty for unset.
struct Environment {
  std::string xdg_data_home;
  std::string xdg_config_home;
  std::string home;
};
Environment process_environment();

// $XDG_DATA_HOME/vortan, else ~/.local/share/vortan. A relative
// XDG_DATA_HOME does not count (as the XDG rules say). Throws
// std::runtime_error when neither variable gives a place.
std::filesystem::path player_directory(const Environment& environment);
// $XDG_CONFIG_HOME/vortan/vortan.cfg, else ~/.config/vortan/vortan.cfg.
std::filesystem::path settings_path(const Environment& environment);

}  // namespace vortan::launcher
