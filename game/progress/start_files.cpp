// The start files the launcher leaves for the game, and the speed setting.
#include "game/progress/start_files.hpp"

#include <cmath>

#include "game/assets/level_reader.hpp"
#include "game/progress/save_records.hpp"
#include "game/progress/saves.hpp"

namespace vortan::game {

namespace {

constexpr float RESUME_SAVED_GAME = -1;  // "LW.CHK" asks for the slot of "LG.FLG"

// The number and the line it was read from.
std::string read_number_file(Services& s, const char* name, float& value) {
  s.open_for_reading(name, 1);
  const std::string line = s.file_position(1);
  s.read_items(1, value);
  s.close_all_files();
  return line;
}

// A level number with no level file would stop the game only after its intro
// (or, when it is too long to centre, in the middle of drawing it, with a
// message that names neither the file nor the number). Refuse it here, naming
// where it came from.
void check_start_level(Services& s, float level_number, const char* source) {
  const std::string level_file = level_file_name(level_number);
  try {
    s.open_for_reading(level_file, 1);
    s.close_all_files();
  } catch (const ServiceError& error) {
    // Not found, a folder, too large: the file service's own words.
    throw ServiceError(error.text(), error.detail() + " (the level named by " + source + ")");
  }
}

// "LG.FLG" names one of the ten slots; any other number would resume from
// no record at all (or read past the last) and blame the saved games.
void check_saved_game_slot(float slot, const std::string& line) {
  if (!(slot >= 0 && slot < SAVE_SLOT_COUNT && slot == std::floor(slot))) {
    throw ServiceError("The saved-game slot " + trim_leading_blanks(number_text(slot)) + " is not one of 0 to 9",
                       "LG.FLG " + line);
  }
}

}  // namespace

void read_start_files(Game& g) {
  Services& s = g.services;
  GameState& st = g.state;
  // The second build starts with its own level and the default speed.
  const bool reads_settings = g.build != Build::SECOND;
  if (reads_settings) read_number_file(s, "LW.CHK", st.level_number);
  if (st.level_number == RESUME_SAVED_GAME) {
    float slot = 0;
    check_saved_game_slot(slot, read_number_file(s, "LG.FLG", slot));
    load_saved_game(g, slot);
    check_start_level(s, st.level_number, "GFX\\SM.gfx");
  } else if (reads_settings) {
    check_start_level(s, st.level_number, "LW.CHK");
  }
  if (reads_settings) read_number_file(s, "speed.dat", st.speed);
}

}  // namespace vortan::game
