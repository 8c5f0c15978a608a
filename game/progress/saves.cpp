// Saved games: the F2 dialogue, and resuming a slot at start-up.
#include "game/progress/saves.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/core/status_line.hpp"
#include "game/core/whole_file.hpp"
#include "game/progress/level_exit.hpp"
#include "game/progress/save_records.hpp"

namespace vortan::game {

namespace {

std::string digits(float value) { return trim_leading_blanks(number_text(value)); }

// Asks for the name until it is not the reserved name of an empty slot.
std::string ask_slot_name(Game& g) {
  Services& s = g.services;
  for (;;) {
    s.set_cursor(1, 1);
    std::string name = s.input_line("Name?");
    if (name != EMPTY_SLOT_NAME) return name;
    s.beep();
    clear_status_band(g);
  }
}

struct SaveRecord {
  float slot = 0, level = 0, health = 0;
  std::string name;
};

// The ten records of the saved-game file, or nothing when it does not hold
// exactly ten records with the slots 0 to 9 in order. A record with a field
// too many or too few shifts every item after it, so writing such a file back
// would turn the other slots into garbage.
std::optional<std::vector<SaveRecord>> read_save_records(Services& s) {
  std::vector<SaveRecord> records(SAVE_SLOT_COUNT);
  s.open_for_reading(SAVED_GAMES_FILE, 1);
  bool whole = true;
  try {
    for (int i = 0; i < SAVE_SLOT_COUNT && whole; ++i) {
      SaveRecord& r = records[static_cast<std::size_t>(i)];
      s.read_items(1, r.slot, r.name, r.level, r.health);
      whole = r.slot == static_cast<float>(i);
    }
    whole = whole && s.at_end_of_file(1);
  } catch (const ServiceError& error) {
    s.close_all_files();
    if (error.text() != ERROR_PAST_END) throw;
    return std::nullopt;
  }
  s.close_all_files();
  if (!whole) return std::nullopt;
  return records;
}

// Rewrites all ten records, the one of `slot` with the new name and the
// current level and health. A slot that matches no record (10, negative, a
// fraction) saves nothing. False, with nothing written, when the saved-game
// file is damaged.
bool write_saved_games(Game& g, float slot, const std::string& name) {
  Services& s = g.services;
  const auto records = read_save_records(s);
  if (!records) return false;
  std::vector<std::string> lines;
  for (SaveRecord r : *records) {
    if (r.slot == slot) {
      lines.push_back(save_record_line(r.slot, name, g.state.level_number, g.state.health));
    } else {
      // A name read without quotes may hold a double quote, which would end
      // the quoted field early and shift every record after it.
      std::replace(r.name.begin(), r.name.end(), '"', '\'');
      lines.push_back(save_record_line(r.slot, r.name, r.level, r.health));
    }
  }
  // The complete new file takes the old one's name in one step, so a
  // saved-game file exists whole at every moment, whatever interrupts the save.
  write_whole_file(s, SAVED_GAMES_FILE, SAVED_GAMES_TEMPORARY, lines);
  return true;
}

}  // namespace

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
  std::replace(name.begin(), name.end(), '"', '\'');
  return name;
}

void save_game(Game& g) {
  Services& s = g.services;
  clear_status_band(g);
  if (g.state.sound_on == 1) s.play_tone(800, 1);
  s.set_text_colour(3);
  s.set_cursor(1, 1);
  const std::string number = s.input_text("Save number?");
  s.set_cursor(1, 1);
  s.print_text(blanks(16), Ending::NEWLINE);
  const std::string typed_name = ask_slot_name(g);
  const float slot = static_cast<float>(text_value(number));
  const bool saved = write_saved_games(g, slot, stored_slot_name(typed_name));
  clear_status_band(g);
  if (!saved) show_message(g, SAVED_GAMES_DAMAGED_MESSAGE, 1);
}

void load_saved_game(Game& g, double slot) {
  Services& s = g.services;
  s.open_for_reading(SAVED_GAMES_FILE, 1);
  // Each record read overwrites the level and health, so the record at
  // position `slot` is the one that remains.
  std::string slot_line;
  for (float i = 0; i <= slot; ++i) {
    slot_line = s.file_position(1);
    float record_slot = 0;
    std::string record_name;
    s.read_items(1, record_slot, record_name, g.state.level_number, g.state.health);
  }
  s.close_all_files();
  // A health no player can have would reach the health bar's drawing and stop
  // the game there, naming neither the file nor the slot.
  const float health = g.state.health;
  if (!(health >= 0 && health <= FULL_HEALTH)) {
    throw ServiceError("The saved health " + digits(health) + " is outside 0 to " + digits(FULL_HEALTH),
                       std::string(SAVED_GAMES_FILE) + " slot " + digits(static_cast<float>(slot)) + ", " + slot_line);
  }
}

}  // namespace vortan::game
