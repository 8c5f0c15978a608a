// The records of the saved-game file "GFX\SM.gfx": ten lines, slots 0 to 9,
// each the slot, the quoted name of 8 characters, the level and the health.
// The names and the format are the player files' own.
#pragma once

#include <string_view>

#include "player_files/formats.hpp"
#include "player_files/player_files.hpp"

namespace vortan::game {

using player_files::EMPTY_SLOT_NAME;
using player_files::SAVE_NAME_LENGTH;
using player_files::save_record_line;
using player_files::SAVE_SLOT_COUNT;
using player_files::SAVED_GAMES_FILE;
using player_files::SAVED_GAMES_TEMPORARY;
using player_files::stored_slot_name;

// Shown on the status line when a save finds the file damaged and writes
// nothing.
inline constexpr std::string_view SAVED_GAMES_DAMAGED_MESSAGE = "GFX\\SM.gfx is damaged: not saved";

}  // namespace vortan::game
