/*
 * Builds what a launcher test runs on: a script file handed to a headless backend, a first-run
 * player directory whose files are reached by the programs' own backslashed names, and a search of
 * the kept prints.
 */
#include "launcher_rig.hpp"

#include <unistd.h>

#include <stdexcept>

#include "player_files/player_files.hpp"

namespace vortan::launcher::testing {

std::unique_ptr<Backend> headless_backend(const std::filesystem::path& scratch, const std::string& script) {
  std::filesystem::path path;
  // The empty path forces a first pass; with script1.txt already there, the second gives
  // script2.txt, so an earlier script is not overwritten.
  for (int n = 1; path.empty() || std::filesystem::exists(path); ++n)
    path = scratch / ("script" + std::to_string(n) + ".txt");
  write_file(path, script);
  return make_headless_backend(path.string());
}

namespace {

// The path of a program's name ("GFX\\SM.gfx") under the folder, spelt as
// given.
std::filesystem::path file_path(const std::filesystem::path& directory, std::string_view name) {
  std::string relative(name);
  for (char& c : relative) c = c == '\\' ? '/' : c;
  return directory / relative;
}

}  // namespace

// The members are initialised first, so `directory` already names a path inside `scratch`.
PlayerHome::PlayerHome() { player_files::make_first_run_files(directory); }

FilePlaces PlayerHome::places() const {
  FilePlaces places;
  places.working_directory = directory;
  places.data_directory = VORTAN_SOURCE_DATADIR;
  return places;
}

void PlayerHome::put(std::string_view name, const std::string& bytes) const {
  write_file(file_path(directory, name), bytes);
}

std::string PlayerHome::get(std::string_view name) const { return read_file(file_path(directory, name)); }

bool PlayerHome::has(std::string_view name) const { return std::filesystem::exists(file_path(directory, name)); }

const Print* last_print(const std::vector<Print>& prints, std::string_view text) {
  // Searches from the end by whole text, not by part; the pointer is into `prints` and dies with
  // it.
  for (auto it = prints.rbegin(); it != prints.rend(); ++it) {
    if (it->text == text) return &*it;
  }
  return nullptr;
}

}  // namespace vortan::launcher::testing
