/*
 * Runs the game on a temporary copy of the edited level and gathers what happened into a
 * PlayOutcome. The level is written to a temporary folder, the game is loaded and stepped pass by
 * pass until the level number changes or an exception ends it, and the counts gathered so far
 * survive either way because they are written straight into the caller's outcome.
 */
#include "editor/playtest.hpp"

#include <cmath>
#include <cstdio>

#include "editor/editor_screen.hpp"
#include "game/assets/level_loader.hpp"
#include "game/assets/sprites.hpp"
#include "game/core/game_clock.hpp"
#include "game/core/main_loop.hpp"
#include "game/core/main_pass.hpp"
#include "game/core/program_entry.hpp"
#include "game/game.hpp"
#include "vortan/file_store.hpp"
#include "vortan/program.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::editor {
namespace {

// The player taken from where the level put him to `spot`, which is also
// where he comes back after a death.
void move_start(game::Game& g, Point spot) {
  game::GameState& st = g.state;
  const SpriteImage& image = st.sprite(player_picture(st.player_dir));
  // Drawing in XOR a second time at the same place erases the picture, so this must come before
  // the position changes; the draw after it puts the player at the new spot.
  g.services.draw_image(st.player_x, st.player_y, image, DrawMode::XOR);
  st.player_x = st.start_x = static_cast<float>(std::round(spot.x));
  st.player_y = st.start_y = static_cast<float>(std::round(spot.y));
  g.services.draw_image(st.player_x, st.player_y, image, DrawMode::XOR);
}

void play(game::Game& g, std::optional<Point> from, PlayOutcome& outcome) {
  Services& s = g.services;
  game::GameState& st = g.state;
  s.seed_random(game::game_clock(s));
  st.health = 100;
  st.lives = 3;
  st.sound_on = 1;
  st.speed = game::DEFAULT_SPEED;
  st.level_number = 1;
  s.enter_graphics_screen();
  game::load_sprites(g);
  game::init_new_game(g);
  game::load_level(g, 1);
  // The start can move only after the load, which sets the player's position and draws him.
  if (from) move_start(g, *from);
  const float started = game::game_clock(s);
  st.health_regen_time = started;
  try {
    while (st.level_number == 1) {
      const float health = st.health, lives = st.lives;
      game::run_pass(g);
      // One pass counts as one hit however much health it costs: 100, 80, 80, 70 over three passes
      // is two hits.
      if (st.health < health) ++outcome.hits;
      if (st.lives < lives) outcome.deaths += static_cast<int>(lives - st.lives);
      outcome.seconds = game::seconds_since(s, started);
    }
    // Reached only when the level number has left 1; a game ended by an exception skips it.
    outcome.reached_exit = true;
  } catch (...) {
    // The pass that threw never got to its own time update, so the time is taken here before the
    // exception goes on.
    outcome.seconds = game::seconds_since(s, started);
    throw;
  }
}

}  // namespace

PlayOutcome play_level(Backend& backend, const std::filesystem::path& data_directory, const Level& level,
                       std::optional<Point> from) {
  PlayOutcome outcome;
  // Declared before the services, so the folder outlives them and is still there while they are in
  // use.
  TemporaryFolder folder("vortan-play");
  std::filesystem::create_directories(folder.path() / "levels");
  // The exit's right answer goes on to level 2: the same level, so that the
  // game finds a file there while the editor takes over.
  const std::string text = write_level(level);
  write_file_safely(folder.path() / "levels", "level1", text);
  write_file_safely(folder.path() / "levels", "level2", text);
  Services services(backend, std::string(game::START_TOKEN), FilePlaces{folder.path(), data_directory});
  game::Game g{services};
  const int status = run_program(services, [&](Services&) {
    try {
      play(g, from, outcome);
    } catch (const QuitRequested&) {
      outcome.window_closed = true;
    }
  });
  if (status != 0) outcome.failure = "The game stopped on an error";
  return outcome;
}

// 12.34 seconds with one hit and no deaths at the exit gives "Exit in 12.3 s, 1 hit, 0 deaths". A
// failure message replaces the whole text.
std::string outcome_text(const PlayOutcome& o) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", o.seconds);
  std::string text = o.reached_exit ? "Exit in " : "Played ";
  text += seconds;
  text += ", " + std::to_string(o.hits) + (o.hits == 1 ? " hit, " : " hits, ");
  text += std::to_string(o.deaths) + (o.deaths == 1 ? " death" : " deaths");
  if (!o.failure.empty()) text = o.failure;
  return text;
}

}  // namespace vortan::editor
