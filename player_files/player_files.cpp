/*
 * Builds the contents a new player starts with, and finds, reads and writes the player's files
 * through the file store. make_first_run_files ties this together: under the folder's lock it
 * clears leftovers, then writes each entry of first_run_files that the folder lacks. A read of a
 * missing file ends in a ServiceError here.
 */
#include "player_files/player_files.hpp"

#include "player_files/formats.hpp"
#include "vortan/file_store.hpp"
#include "vortan/read_file.hpp"
#include "vortan/services.hpp"
#include "vortan/text.hpp"

namespace vortan::player_files {

std::vector<FirstRunFile> first_run_files() {
  return {
      {PROGRESS_FILE, lines_of({UNSET_PROGRESS_FLAGS})},
      {SAVED_GAMES_FILE, empty_saved_games()},
      // The printed-number form the game itself writes: " 70 ".
      {SPEED_FILE, lines_of({printed_number(DEFAULT_SPEED)})},
  };
}

// The spelling must match exactly: "GAME.DAT" gives empty bytes here, although find_player_file
// would accept it for "game.dat".
std::string first_run_bytes(std::string_view name) {
  for (const FirstRunFile& file : first_run_files()) {
    if (file.name == name) return file.bytes;
  }
  return {};
}

std::optional<std::filesystem::path> find_player_file(const std::filesystem::path& folder, std::string_view name) {
  return find_file(folder, name);
}

std::filesystem::path player_file_path(const std::filesystem::path& folder, std::string_view name) {
  return path_for_writing(folder, name);
}

std::string read_player_file(const std::filesystem::path& folder, std::string_view name) {
  const auto found = find_player_file(folder, name);
  if (!found) throw ServiceError(std::string(ERROR_FILE_NOT_FOUND), std::string(name));
  return read_whole_file(*found, found->string());
}

void write_player_file(const std::filesystem::path& folder, std::string_view name, std::string_view bytes) {
  write_file_safely(folder, name, bytes);
}

std::vector<std::string> make_first_run_files(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw ServiceError(error.message(), folder.string());
  // The folder has to exist by now, because the lock is taken on the folder itself. It is held to
  // the end, so the check for a missing file and the write that follows belong together.
  const FolderLock lock(folder);
  // What a kill in the middle of a write left behind.
  for (const char* name : SESSION_FILES) remove_left_temporaries(folder, name);
  // This name is not in SESSION_FILES, so it needs its own pass.
  remove_left_temporaries(folder, SAVED_GAMES_TEMPORARY);
  std::vector<std::string> made;
  for (const FirstRunFile& file : first_run_files()) {
    if (find_player_file(folder, file.name)) continue;
    write_player_file(folder, file.name, file.bytes);
    made.emplace_back(file.name);
  }
  return made;
}

}  // namespace vortan::player_files
