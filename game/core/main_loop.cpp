// The main loop: one pass after another until quit_game ends the program.
#include "game/core/main_loop.hpp"

#include "game/core/game_clock.hpp"
#include "game/core/game_control.hpp"
#include "game/core/main_pass.hpp"
#include "game/core/status_line.hpp"
#include "game/hazards/cannons.hpp"
#include "game/hazards/quads.hpp"
#include "game/player/movement.hpp"
#include "game/player/terminals.hpp"
#include "game/progress/cheats.hpp"
#include "game/progress/saves.hpp"
#include "player_files/formats.hpp"
#include "vortan/file_store.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

namespace {

// Function key F2: character 0 and the scan code 0x3C ("<").
const std::string KEY_F2("\0<", 2);
constexpr double MESSAGE_LIFETIME_SECONDS = 2;

void message_timeout(Game& g) {
  GameState& st = g.state;
  if (st.message_shown == 1 && seconds_since(g.services, st.message_time) >= MESSAGE_LIFETIME_SECONDS) {
    show_message(g, "", 0);
  }
}

}  // namespace

std::string speed_message(float speed) { return "Pauseloop" + number_text(speed) + "*100"; }

namespace {

// "," and ".": the speed and its message; kept at once where the program may
// be ended with no word to it.
void change_speed(Game& g, float step) {
  g.state.speed += step;
  show_message(g, speed_message(g.state.speed), 1);
  if (g.services.ends_without_notice()) keep_speed(g);
}

}  // namespace

void move_by_arrow_keys(Game& g) {
  Services& s = g.services;
  if (s.last_scan_code() == SCAN_UP) move_player(g, DIR_UP);
  if (s.last_scan_code() == SCAN_LEFT) move_player(g, DIR_LEFT);
  if (s.last_scan_code() == SCAN_RIGHT) move_player(g, DIR_RIGHT);
  if (s.last_scan_code() == SCAN_DOWN) move_player(g, DIR_DOWN);
}

void handle_command_keys(Game& g, const std::string& key) {
  GameState& st = g.state;
  // The cheat code holds a capital Q: one that continues the code is a
  // cheat key, not the quit key, or the code could never be typed.
  if (upper_case(key) == "Q" && !(key == "Q" && continues_cheat_code(st, key))) quit_game(g);
  if (key == "+") pause_display(g, 2);
  // Character order: the digits 1 to 9, the signs 0x3A to 0x40 and the
  // capitals A to Y; small letters, "0" and "Z" are not cheat keys.
  if (key > "0" && key < "Z") feed_cheat_key(g, key);
  if (key == KEY_F2) save_game(g);
  if (key == ",") change_speed(g, -SPEED_STEP);
  if (key == ".") change_speed(g, SPEED_STEP);
  if (upper_case(key) == "S") toggle_sound(g);
}

void run_pass(Game& g) {
  const std::string key = g.services.read_key();
  move_by_arrow_keys(g);
  handle_command_keys(g, key);
  update_cannons(g);
  if (g.state.quad_count > 0) update_quads(g);
  refresh_overlays(g);
  counting_delay(g.services, g.state.speed * DELAY_UNITS_PER_SPEED);
  message_timeout(g);
  update_health_regen(g);
}

void main_loop(Game& g) {
  g.state.health_regen_time = game_clock(g.services);
  for (;;) run_pass(g);
}

void keep_speed(Game& g) {
  // Rewritten whole in one step: a speed file left empty by a kill or a full
  // disk would stop every later start. Under the folder's lock, as every
  // write of the player's files.
  const FolderLock lock(g.services.file_places().working_directory);
  g.services.write_whole_file(SPEED_FILE, player_files::lines_of({printed_number(g.state.speed)}));
}

void quit_game(Game& g) {
  keep_speed(g);
  throw ProgramEnd{0};
}

void toggle_sound(Game& g) {
  GameState& st = g.state;
  if (st.sound_on == 1) {
    st.sound_on = 0;
    show_message(g, "Sound Off", 1);
  } else if (st.sound_on == 0) {
    st.sound_on = 1;
    show_message(g, "Sound On", 1);
    g.services.play_tone(200, 1);
    g.services.play_tone(600, 1);
  }
}

}  // namespace vortan::game
