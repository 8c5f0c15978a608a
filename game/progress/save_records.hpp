// The records of the saved-game file "GFX\SM.gfx": ten lines, slots 0 to 9,
// each the slot, the quoted name of 8 characters, the level and the health.
#pragma once

#include <string>
#include <string_view>

namespace vortan::game {

inline constexpr int SAVE_SLOT_COUNT = 10;
inline constexpr std::string_view EMPTY_SLOT_NAME = "*Nothing";
inline constexpr int SAVE_NAME_LENGTH = 8;
inline constexpr const char* SAVED_GAMES_FILE = "GFX\\SM.gfx";
// Written completely before it takes the saved-game file's name.
inline constexpr const char* SAVED_GAMES_TEMPORARY = "GFX\\SM2.gfx";
// Shown on the status line when a save finds the file damaged and writes
// nothing.
inline constexpr std::string_view SAVED_GAMES_DAMAGED_MESSAGE = "GFX\\SM.gfx is damaged: not saved";
// The most health a player can have, and so the most a slot may hold.
inline constexpr float FULL_HEALTH = 100;

// The written form of a record: no blanks outside the name, for example
// 3,"Ann     ",12,100
std::string save_record_line(float slot, std::string_view name, float level, float health);
// The name as it is stored: its first 8 characters, blank-padded to 8, with a
// double quote (which would end the quoted field early) turned into an
// apostrophe.
std::string stored_slot_name(std::string_view typed);

}  // namespace vortan::game
