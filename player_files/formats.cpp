/*
 * Reads and writes the player's files as a stream of items, with one record reader beneath both
 * the resume and the ten-record check. Every reader moves the caller's ItemReader forward, so the
 * order of calls must follow the order of the fields in the file.
 */
#include "player_files/formats.hpp"

#include <algorithm>

#include "vortan/services.hpp"
#include "vortan/text.hpp"

namespace vortan::player_files {
namespace {

std::string digits(float value) { return trim_leading_blanks(number_text(value)); }

}  // namespace

SaveRecord read_save_record(ItemReader& items) {
  SaveRecord record;
  // Taken before the first item is read, so it marks where the record starts.
  record.line = items.position();
  record.slot = static_cast<float>(items.read_number());
  record.name = items.read_text();
  record.level = static_cast<float>(items.read_number());
  record.health = static_cast<float>(items.read_number());
  return record;
}

SaveRecord read_resumed_record(ItemReader& items, double slot) {
  SaveRecord record;
  // Slot fields are not compared here; the record is chosen by its place in the file alone.
  for (float i = 0; i <= slot; ++i) record = read_save_record(items);
  return record;
}

std::optional<std::vector<SaveRecord>> read_ten_records(ItemReader& items) {
  std::vector<SaveRecord> records;
  try {
    for (int i = 0; i < SAVE_SLOT_COUNT; ++i) {
      records.push_back(read_save_record(items));
      // Exposes a shifted record: after 0,"Ann",1,100,5 the next slot reads as 5, not 1.
      if (records.back().slot != static_cast<float>(i)) return std::nullopt;
    }
  } catch (const ServiceError& error) {
    // Running out of items means too few records; other errors go on to the caller.
    if (error.text() != ERROR_PAST_END) throw;
    return std::nullopt;
  }
  // Catches an extra field in the tenth record, which no later slot could reveal.
  if (!items.at_end()) return std::nullopt;
  return records;
}

// The name is quoted as it stands, so it must hold no double quote; stored_slot_name sees to that.
std::string save_record_line(float slot, std::string_view name, float level, float health) {
  std::string line = digits(slot);
  line += ",\"";
  line += name;
  line += "\",";
  line += digits(level);
  line += ',';
  line += digits(health);
  return line;
}

std::string stored_slot_name(std::string_view typed) {
  std::string name = first_characters(typed, SAVE_NAME_LENGTH);
  if (name.size() < static_cast<std::size_t>(SAVE_NAME_LENGTH))
    name += blanks(SAVE_NAME_LENGTH - static_cast<int>(name.size()));
  // One character replaces one, so the padded length stays: A"B becomes A'B and five blanks.
  std::replace(name.begin(), name.end(), '"', '\'');
  return name;
}

std::string empty_saved_games() {
  std::vector<std::string> lines;
  for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
    lines.push_back(save_record_line(static_cast<float>(slot), EMPTY_SLOT_NAME, 0, 0));
  }
  return lines_of(lines);
}

std::string read_progress_flags(ItemReader& items) { return items.read_text(); }

double read_number_file(ItemReader& items) { return items.read_number(); }

// The last line gets its line end too; no lines give an empty string.
std::string lines_of(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace vortan::player_files
