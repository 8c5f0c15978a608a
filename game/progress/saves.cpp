// Saved games: the F2 dialogue, and resuming a slot at start-up.
#include "game/progress/saves.hpp"

#include <algorithm>
#include <string>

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

// Rewrites all ten records into the temporary file, the one of `slot` with
// the new name and the current level and health. A slot that matches no
// record (10, negative, a fraction) saves nothing.
void write_saved_games(Game& g, float slot, const std::string& name) {
  Services& s = g.services;
  s.open_for_reading(SAVED_GAMES_FILE, 1);
  s.open_for_writing(SAVED_GAMES_TEMPORARY, 2);
  for (int i = 0; i < SAVE_SLOT_COUNT; ++i) {
    float record_slot = 0, record_level = 0, record_health = 0;
    std::string record_name;
    s.read_items(1, record_slot, record_name, record_level, record_health);
    if (record_slot == slot) {
      s.write_line(2, save_record_line(record_slot, name, g.state.level_number, g.state.health));
    } else {
      // A name read without quotes may hold a double quote, which would end
      // the quoted field early and shift every record after it.
      std::replace(record_name.begin(), record_name.end(), '"', '\'');
      s.write_line(2, save_record_line(record_slot, record_name, record_level, record_health));
    }
  }
  s.sync_file(2);
  s.close_all_files();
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
  if (name.size() < static_cast<std::size_t>(SAVE_NAME_LENGTH)) name += blanks(SAVE_NAME_LENGTH - static_cast<int>(name.size()));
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
  write_saved_games(g, slot, stored_slot_name(typed_name));
  // The complete new file takes the old one's name in one step, so a
  // saved-game file exists whole at every moment, whatever interrupts the save.
  s.replace_file(SAVED_GAMES_TEMPORARY, SAVED_GAMES_FILE);
  clear_status_band(g);
}

void load_saved_game(Game& g, double slot) {
  Services& s = g.services;
  s.open_for_reading(SAVED_GAMES_FILE, 1);
  // Each record read overwrites the level and health, so the record at
  // position `slot` is the one that remains.
  for (float i = 0; i <= slot; ++i) {
    float record_slot = 0;
    std::string record_name;
    s.read_items(1, record_slot, record_name, g.state.level_number, g.state.health);
  }
  s.close_all_files();
}

}  // namespace vortan::game
