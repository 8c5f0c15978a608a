// The start files the launcher leaves for the game, and the speed setting.
#include "game/progress/start_files.hpp"

#include "game/assets/level_reader.hpp"
#include "game/progress/saves.hpp"

namespace vortan::game {

namespace {

constexpr float RESUME_SAVED_GAME = -1;  // "LW.CHK" asks for the slot of "LG.FLG"

void read_number_file(Services& s, const char* name, float& value) {
  s.open_for_reading(name, 1);
  s.read_items(1, value);
  s.close_all_files();
}

// A level number with no level file would stop the game only after its intro
// (or, when it is too long to centre, in the middle of drawing it, with a
// message that names neither the file nor the number). Refuse it here, naming
// where it came from.
void check_start_level(Services& s, float level_number, const char* source) {
  const std::string level_file = level_file_name(level_number);
  if (!s.file_exists(level_file)) {
    throw ServiceError("File not found", level_file + " (the level named by " + source + ")");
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
    read_number_file(s, "LG.FLG", slot);
    load_saved_game(g, slot);
    check_start_level(s, st.level_number, "GFX\\SM.gfx");
  } else if (reads_settings) {
    check_start_level(s, st.level_number, "LW.CHK");
  }
  if (reads_settings) read_number_file(s, "speed.dat", st.speed);
}

}  // namespace vortan::game
