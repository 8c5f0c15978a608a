// The formats of the player's files and their one reader each. The game reads
// its open files with these (through the services' item reader of the open
// file), and the launcher's check and the menu read the same bytes with them,
// so all three see the same values and stop at the same place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player_files/player_files.hpp"
#include "vortan/items.hpp"

namespace vortan::player_files {

// One record of the saved-game file: the slot, the name (8 characters,
// blank-padded, when the game wrote it), the level and the health.
struct SaveRecord {
  float slot = 0;
  std::string name;
  float level = 0;
  float health = 0;
  std::string line;  // where it was read, for messages: "line L"
};

// The next record: a number, a text and two numbers.
SaveRecord read_save_record(ItemReader& items);
// The record a resumed game takes: the records of slots 0 to `slot` are read
// one after another, each in place of the one before, so the last one read
// remains (a slot of 2.5 reads three). ServiceError "Input past end of file"
// when the file ends first; for a slot below 0 nothing is read and the
// record is empty.
SaveRecord read_resumed_record(ItemReader& items, double slot);
// The ten records a save writes back, or nothing when the file does not hold
// exactly ten records with the slots 0 to 9 in order: a record with a field
// too many or too few shifts every item after it, so writing such a file back
// would turn the player's other saves into garbage.
std::optional<std::vector<SaveRecord>> read_ten_records(ItemReader& items);

// The written form of a record: no blanks outside the name, for example
// 3,"Ann     ",12,100
std::string save_record_line(float slot, std::string_view name, float level, float health);
// The name as it is stored: its first 8 characters, blank-padded to 8, with a
// double quote (which would end the quoted field early) turned into an
// apostrophe.
std::string stored_slot_name(std::string_view typed);
// The ten empty slots, a line each.
std::string empty_saved_games();

// The progress flags: the first text item of "game.dat".
std::string read_progress_flags(ItemReader& items);
// The first number item of "speed.dat", "LW.CHK" or "LG.FLG".
double read_number_file(ItemReader& items);

// Each line with its carriage return and line feed, as the game writes them.
std::string lines_of(const std::vector<std::string>& lines);

}  // namespace vortan::player_files
