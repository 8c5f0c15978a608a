// Saved games: the F2 dialogue, and resuming a slot at start-up.
#include "game/progress/saves.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/core/status_line.hpp"
#include "game/progress/level_exit.hpp"
#include "game/progress/save_records.hpp"
#include "vortan/file_store.hpp"

namespace vortan::game {

namespace {

std::string digits(float value) { return trim_leading_blanks(number_text(value)); }

// Asks for the name until it is not the reserved name of an empty slot; no
// value when a gamepad player backs out.
std::optional<std::string> ask_slot_name(Game& g) {
  Services& s = g.services;
  for (;;) {
    s.set_cursor(1, 1);
    std::optional<std::string> name = s.input_line_or_back("Name?");
    if (name != EMPTY_SLOT_NAME) return name;
    s.beep();
    clear_status_band(g);
  }
}

// The ten records of the saved-game file, or nothing when it is damaged
// (player_files::read_ten_records).
std::optional<std::vector<player_files::SaveRecord>> read_save_records(Services& s) {
  s.open_for_reading(SAVED_GAMES_FILE, 1);
  try {
    auto records = player_files::read_ten_records(s.file_items(1));
    s.close_all_files();
    return records;
  } catch (const ServiceError&) {
    s.close_all_files();
    throw;
  }
}

// Rewrites all ten records, the one of `slot` with the new name and the
// current level and health. A slot that matches no record (10, negative, a
// fraction) saves nothing. False, with nothing written, when the saved-game
// file is damaged. Read and written back under the folder's lock, so a save
// of another program at the same moment comes before or after this one and
// both are kept.
bool write_saved_games(Game& g, float slot, const std::string& name) {
  Services& s = g.services;
  const FolderLock lock(s.file_places().working_directory);
  const auto records = read_save_records(s);
  if (!records) return false;
  std::vector<std::string> lines;
  for (player_files::SaveRecord r : *records) {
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
  s.write_whole_file(SAVED_GAMES_FILE, player_files::lines_of(lines), SAVED_GAMES_TEMPORARY);
  return true;
}

}  // namespace

void save_game(Game& g) {
  Services& s = g.services;
  clear_status_band(g);
  if (g.state.sound_on == 1) s.play_tone(800, 1);
  s.set_text_colour(3);
  s.set_cursor(1, 1);
  // A gamepad's B leaves either prompt, and nothing is written.
  const std::optional<std::string> number = s.input_text_or_back("Save number?");
  std::optional<std::string> typed_name;
  if (number) {
    s.set_cursor(1, 1);
    s.print_text(blanks(16), Ending::NEWLINE);
    typed_name = ask_slot_name(g);
  }
  if (!typed_name) {
    clear_status_band(g);
    return;
  }
  const float slot = static_cast<float>(text_value(*number));
  const bool saved = write_saved_games(g, slot, stored_slot_name(*typed_name));
  clear_status_band(g);
  if (!saved) show_message(g, SAVED_GAMES_DAMAGED_MESSAGE, 1);
}

player_files::SaveRecord load_saved_record(Services& s, double slot) {
  s.open_for_reading(SAVED_GAMES_FILE, 1);
  player_files::SaveRecord record;
  try {
    record = player_files::read_resumed_record(s.file_items(1), slot);
  } catch (const ServiceError&) {
    s.close_all_files();
    throw;
  }
  s.close_all_files();
  // A health whose bar cannot be drawn would stop the game at the first hit
  // or the first point of regeneration, naming neither the file nor the slot.
  if (!health_bar_fits(record.health)) {
    throw ServiceError(
        "The saved health " + digits(record.health) + " cannot be shown on the health bar",
        std::string(SAVED_GAMES_FILE) + " slot " + digits(static_cast<float>(slot)) + ", " + record.line);
  }
  return record;
}

void load_saved_game(Game& g, double slot) {
  const player_files::SaveRecord record = load_saved_record(g.services, slot);
  g.state.level_number = record.level;
  g.state.health = record.health;
}

}  // namespace vortan::game
