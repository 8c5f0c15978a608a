// "game.dat", the progress flags: four characters, "1" for a set flag.
// Position 1 and 2: practice level 1 done; 3: practice level 2 done;
// 4: level 30 or level 31 done.
#pragma once

#include <string>
#include <vector>

#include "game/game.hpp"
#include "player_files/player_files.hpp"

namespace vortan::game {

using player_files::PROGRESS_FILE;
// What a missing progress file counts as: four unset flags.
using player_files::UNSET_PROGRESS_FLAGS;

// The flag text of "game.dat" (one text item), or four unset flags when the
// file does not exist yet.
std::string read_progress_flags(Game& g);
// Writes the flag text and a line end to "game.dat", creating it if needed.
// The old file stays whole until the new one is complete on the disk.
void write_progress_flags(Game& g, const std::string& flags);
// Sets flag `position` (1-based) of the text to "1"; a shorter text is left
// as it is.
void set_progress_flag(std::string& flags, int position);
// Reads the flags, sets one and writes them back, under the folder's lock;
// returns the text written.
std::string update_progress_flag(Game& g, int position);
// The same for several flags (none: the flags are written back as read).
std::string update_progress_flags(Game& g, const std::vector<int>& positions);

}  // namespace vortan::game
