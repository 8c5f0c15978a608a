// "game.dat", the progress flags: four characters, "1" for a set flag.
// Position 1 and 2: practice level 1 done; 3: practice level 2 done;
// 4: level 30 or level 31 done.
#pragma once

#include <string>

#include "game/game.hpp"

namespace vortan::game {

inline constexpr const char* PROGRESS_FILE = "game.dat";
// Written completely before it takes the progress file's name.
inline constexpr const char* PROGRESS_FILE_TEMPORARY = "game2.dat";
// What a missing progress file counts as: four unset flags.
inline constexpr const char* UNSET_PROGRESS_FLAGS = "0000";

// The flag text of "game.dat" (one text item), or four unset flags when the
// file does not exist yet.
std::string read_progress_flags(Game& g);
// Writes the flag text and a line end to "game.dat", creating it if needed.
// The old file stays whole until the new one is complete on the disk.
void write_progress_flags(Game& g, const std::string& flags);
// Sets flag `position` (1-based) of the text to "1"; a shorter text is left
// as it is.
void set_progress_flag(std::string& flags, int position);
// Reads the flags, sets one and writes them back; returns the text written.
std::string update_progress_flag(Game& g, int position);

}  // namespace vortan::game
