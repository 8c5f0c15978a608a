// The check of the player's files when the launcher starts: a speed file or
// a progress file that the game cannot read is put back to its first-run
// content (the player is told what was there); a damaged saved-games file is
// never touched, only reported, and the menu says which slots it cannot load.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortan::launcher {

// How much of a saved-games file the game can load. It reads the records one
// after another, so a slot loads as saved only when every line before it and
// its own holds one whole record ("3,\"Alice   \",5,60") with the slots 0, 1,
// 2 ... in order; a record with a field too many or too few shifts every one
// after it.
struct SavedGamesCheck {
  int loadable = 0;    // slots 0 to loadable - 1 load as saved
  bool whole = false;  // ten such lines and nothing after them
};
SavedGamesCheck check_saved_games(std::string_view bytes);

// The file of the player's directory with a program's name ("GFX\SM.gfx"),
// found in any case of its letters as the programs find it; nothing when it
// is not there.
std::optional<std::filesystem::path> find_player_file(const std::filesystem::path& directory, std::string_view name);

// Checks "speed.dat", "game.dat" and "GFX\SM.gfx" in the directory (after the
// first-run files were made): the first two are rewritten with their
// first-run content when they are empty or cannot be read; the saved games
// are only reported. Returns what to tell the player, a line each.
std::vector<std::string> check_player_files(const std::filesystem::path& directory);

}  // namespace vortan::launcher
