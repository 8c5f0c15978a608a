// The player's own directory, where the programs run: the progress flags, the
// saved games, the speed and the start files the launcher writes for the
// game. The shipped pictures and levels stay in the data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// The files a new player starts with, and their bytes: four unset progress
// flags, ten empty saved-game slots and the default speed.
struct FirstRunFile {
  std::string_view name;  // as the programs spell it
  std::string bytes;
};
std::vector<FirstRunFile> first_run_files();

// The path of a program's file name ("GFX\SM.gfx") under the directory.
std::filesystem::path file_path(const std::filesystem::path& directory, std::string_view name);

// Writes a whole file, making the folders on the way: under a temporary name
// first, then renamed, so it is either whole or not there at all. Throws
// std::filesystem::filesystem_error when it cannot write.
void write_whole_file(const std::filesystem::path& place, std::string_view bytes);

// Creates the directory and every first-run file that is missing; a file that
// exists (in any case of its name) is never touched. Returns the names
// created. Throws std::filesystem::filesystem_error when it cannot write.
std::vector<std::string> prepare_player_directory(const std::filesystem::path& directory);

}  // namespace vortan::launcher
