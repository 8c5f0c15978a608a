// The start files the launcher leaves for the game, and the speed setting.
#include "game/progress/start_files.hpp"

#include "game/assets/level_reader.hpp"
#include "game/core/game_control.hpp"
#include "game/progress/save_records.hpp"
#include "game/progress/saves.hpp"
#include "player_files/formats.hpp"

namespace vortan::game {

namespace {

using player_files::SAVED_GAME_CHOICE_FILE;
using player_files::START_LEVEL_FILE;

constexpr float RESUME_SAVED_GAME = -1;  // "LW.CHK" asks for the slot of "LG.FLG"

// The number and the line it was read from.
std::string read_number_file(Services& s, const char* name, float& value) {
  s.open_for_reading(name, 1);
  const std::string line = s.file_position(1);
  try {
    value = static_cast<float>(player_files::read_number_file(s.file_items(1)));
  } catch (const ServiceError&) {
    s.close_all_files();
    throw;
  }
  s.close_all_files();
  return line;
}

// A level number with no level file would stop the game only after its intro
// (or, when it is too long to centre, in the middle of drawing it, with a
// message that names neither the file nor the number). Refuse it here, naming
// where it came from.
void check_start_level(Services& s, const LevelSet& levels, float level_number, const char* source) {
  const std::string level_file = level_file_name(level_number);
  if (!levels.plays(level_number)) {
    throw ServiceError("The level " + trim_leading_blanks(number_text(level_number)) + " is not one of this pack's",
                       level_file + " (the level named by " + source + ")");
  }
  try {
    s.open_for_reading(level_file, 1);
    s.close_all_files();
  } catch (const ServiceError& error) {
    // Not found, a folder, too large: the file service's own words.
    throw ServiceError(error.text(), error.detail() + " (the level named by " + source + ")");
  }
}

// The records of slots 0 to the number of "LG.FLG" are read, so a number
// from 0 to below 10 resumes a slot (2.5 the third record, slot 2); any other
// would resume from no record at all (or read past the last) and blame the
// saved games.
void check_saved_game_slot(float slot, const std::string& line) {
  if (!(slot >= 0 && slot < SAVE_SLOT_COUNT)) {
    throw ServiceError("The saved-game slot " + trim_leading_blanks(number_text(slot)) + " is not one of 0 to 9",
                       std::string(SAVED_GAME_CHOICE_FILE) + " " + line);
  }
}

}  // namespace

player_files::SaveRecord resume_saved_game(Services& s, double slot, const LevelSet& levels) {
  player_files::SaveRecord record = load_saved_record(s, slot);
  check_start_level(s, levels, record.level, SAVED_GAMES_FILE);
  return record;
}

void read_start_files(Game& g) {
  Services& s = g.services;
  GameState& st = g.state;
  // The second build starts with its own level and the default speed.
  const bool reads_settings = g.build != Build::SECOND;
  if (reads_settings) read_number_file(s, START_LEVEL_FILE, st.level_number);
  if (st.level_number == RESUME_SAVED_GAME) {
    float slot = 0;
    // Read first, then checked: in one call the order is the compiler's.
    const std::string slot_line = read_number_file(s, SAVED_GAME_CHOICE_FILE, slot);
    check_saved_game_slot(slot, slot_line);
    const player_files::SaveRecord record = resume_saved_game(s, slot, g.levels);
    st.level_number = record.level;
    st.health = record.health;
  } else if (reads_settings) {
    check_start_level(s, g.levels, st.level_number, START_LEVEL_FILE);
  }
  if (reads_settings) {
    const std::string line = read_number_file(s, SPEED_FILE, st.speed);
    if (const std::string problem = speed_problem(st.speed); !problem.empty()) {
      throw ServiceError("The speed " + trim_leading_blanks(number_text(st.speed)) + " is " + problem,
                         std::string(SPEED_FILE) + " " + line);
    }
  }
}

}  // namespace vortan::game
