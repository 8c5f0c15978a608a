// Start-up of the game program: token check, defaults, pictures, start
// files, the first level, then the main loop.
#include <cstdio>
#include <string>

#include "game/assets/level_loader.hpp"
#include "game/assets/sprites.hpp"
#include "game/core/game_clock.hpp"
#include "game/core/main_loop.hpp"
#include "game/core/program_entry.hpp"
#include "game/progress/level_intro.hpp"
#include "game/progress/start_files.hpp"
#include "vortan/program.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

namespace {

// The second build plays the file of this level as its level 1.
constexpr double SECOND_BUILD_LEVEL_FILE = 25;

// Tells whoever wrote the start files that they have been read, once.
void let_go_of_start_files(Game& g) {
  if (!g.start_files_read) return;
  const std::function<void()> told = std::move(g.start_files_read);
  g.start_files_read = nullptr;
  told();
}

void set_start_defaults(GameState& st) {
  st.anim_frame = 0;
  st.anim_counter = 0;
  st.health = 100;
  st.card_row_dirty = 0;
  st.sound_on = 1;
  st.lives = 3;
}

// The window closes as soon as the refusal is shown: it goes where the
// program was started too, with the command that does start the game.
void tell_where_started(Build build) {
  const char* command = build == Build::MAIN ? "vortan" : "vortan1-preview /V7R4TN1GO";
  std::fprintf(stderr, "%.*s\nThis program is started for you: play with the command %s\n",
               static_cast<int>(WRONG_TOKEN_MESSAGE.size()), WRONG_TOKEN_MESSAGE.data(), command);
}

}  // namespace

bool start_token_accepted(std::string_view command_line) {
  return first_characters(command_line, static_cast<int>(START_TOKEN.size())) == START_TOKEN;
}

void init_new_game(Game& g) {
  g.state.lives = 3;
  for (int card = 1; card <= 5; ++card) g.state.card_held[card] = 0;
}

bool start_game(Game& g) {
  Services& s = g.services;
  GameState& st = g.state;
  // Seeded with the clock as the game keeps it, a single-precision real.
  s.seed_random(game_clock(s));
  set_start_defaults(st);
  if (!start_token_accepted(s.command_line())) {
    // Started without the launcher: say so and touch nothing else.
    s.enter_text_screen();
    s.print_text(WRONG_TOKEN_MESSAGE, Ending::NEWLINE);
    tell_where_started(g.build);
    return false;
  }
  st.speed = DEFAULT_SPEED;
  s.enter_graphics_screen();
  load_sprites(g);
  read_start_files(g);
  let_go_of_start_files(g);
  init_new_game(g);
  show_level_intro(g);
  if (g.build == Build::SECOND) {
    st.level_number = 1;
    load_level(g, SECOND_BUILD_LEVEL_FILE);
  } else {
    load_level(g, st.level_number);
  }
  return true;
}

void main_program(Game& g) {
  if (start_game(g)) main_loop(g);
}

void play_game(Services& services, Build build, const LevelSet& levels, const std::function<void()>& start_files_read) {
  Game g{services, build, {}, levels, start_files_read};
  try {
    main_program(g);
  } catch (const QuitRequested&) {
    // The window was closed: end the ordinary way, which keeps the speed
    // under the folder's lock, so the start files' holder lets go first.
    let_go_of_start_files(g);
    quit_game(g);
  } catch (...) {
    // A failed start is shown until a key: not under the lock.
    let_go_of_start_files(g);
    throw;
  }
}

int run_game(Services& services, Build build, const LevelSet& levels, const std::function<void()>& start_files_read) {
  return run_program(
      services, [build, levels, &start_files_read](Services& s) { play_game(s, build, levels, start_files_read); });
}

}  // namespace vortan::game
