// The check of the player's files when the launcher starts, by the game's own
// readers and rules: a speed file or a progress file in which the game can
// read nothing (or a speed the keys never reach) is put back to its first-run
// content, and the player is told what was there; a file that cannot be read
// (no permission, an I/O error, too large, not a plain file) and a damaged
// saved-games file are never touched, only reported.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vortan::launcher {

// Checks "speed.dat", "game.dat" and "GFX\SM.gfx" in the folder (after the
// first-run files were made), under the folder's lock. Returns what to tell
// the player, a line each.
std::vector<std::string> check_player_files(const std::filesystem::path& directory);

}  // namespace vortan::launcher
