// A game set up for timing main-loop passes: the services on a backend whose
// clock moves only when the rig says so (one pass of 14 ms at a time, as at
// the default speed), the shipped pictures loaded, and either a shipped level
// or the busy fixture (20 patrolling cannons, 4 travelling quads and all 36 of
// their shots in flight).
//
// The pass is the main loop's own run_pass with the speed at 0, so its delay
// waits not at all; everything else (key, arrows, command keys, cannons,
// quads, overlays, message timeout, health regeneration) runs as in play.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/assets/level_loader.hpp"
#include "game/assets/sprites.hpp"
#include "game/core/game_clock.hpp"
#include "game/core/main_pass.hpp"
#include "game/game.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/services.hpp"
#include "vortan/virtual_clock_backend.hpp"

namespace vortan::bench {

// The pass period at the default speed, by the game's own delay rule.
inline constexpr double DEFAULT_PASS_SECONDS = vortan::game::pass_seconds(vortan::game::DEFAULT_SPEED);

// This thread's CPU time: time the shared machine gives to other processes
// does not count.
inline double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// No window, no sound, no keys; time moves by the program's waits and by
// advance(). A wait for a key means the run left play: the rig ends it.
class SteppedClockBackend final : public VirtualClockBackend {
 public:
  void wait_for_input() override {
    waited_for_input_ = true;
    VirtualClockBackend::wait_for_input();
  }

  void advance(double seconds) { time_ += seconds; }
  bool waited_for_input() const { return waited_for_input_; }

 private:
  bool waited_for_input_ = false;
};

struct PassRig {
  test_support::TemporaryFolder directory{"vortan-main-pass"};
  SteppedClockBackend backend;
  std::unique_ptr<Services> services;
  std::unique_ptr<game::Game> game;

  PassRig() {
    FilePlaces places;
    places.working_directory = directory.path();
    places.data_directory = VORTAN_SOURCE_DATADIR;
    services = std::make_unique<Services>(backend, "", places);
    game = std::make_unique<game::Game>(game::Game{*services});
    game::GameState& st = game->state;
    st.health = 100;
    st.lives = 3;
    st.sound_on = 0;
    services->enter_graphics_screen();
    game::load_sprites(*game);
  }
  PassRig(const PassRig&) = delete;
  PassRig& operator=(const PassRig&) = delete;

  game::GameState& state() { return game->state; }

  // A shipped level, as the start-up leaves it before the first pass.
  void load_shipped_level(int number) {
    state().level_number = static_cast<float>(number);
    game::load_level(*game, number);
    enter_play();
  }

  // What main_loop does on entry, and the speed that leaves out the delay.
  void enter_play() {
    state().speed = 0;
    state().health_regen_time = game::game_clock(*services);
  }

  // One pass as the main loop runs it, then the 14 ms its delay would take.
  void pass() {
    game::run_pass(*game);
    backend.advance(DEFAULT_PASS_SECONDS);
  }

  void hold_key(int make_code) { services->machine().scan_code = make_code; }

  void draw(double x, double y, game::Sprite sprite) {
    services->draw_image(x, y, state().sprite(sprite), DrawMode::XOR);
  }

  // 20 patrolling cannons, 4 quads going round small squares, every shot of
  // them in flight through open floor, five cards lying in the level and
  // three force fields. No shot meets anything for BUSY_FIXTURE_PASSES
  // passes, and the player stands where no cannon sees it.
  void lay_out_busy_fixture();
  // True while all 20 cannon shots and all 16 quad shots are in flight.
  bool every_shot_in_flight() const;
};

inline constexpr int BUSY_FIXTURE_PASSES = 16;

inline void PassRig::lay_out_busy_fixture() {
  using namespace game;
  GameState& st = state();
  services->draw_line(0, 10, 319, 10, COLOUR_BORDER);
  // The player stands in the bottom right corner, out of every firing line.
  st.player_x = 305;
  st.player_y = 186;
  st.player_dir = DIR_LEFT;
  draw(st.player_x, st.player_y, Sprite::LT1);
  // Ten cannons along the bottom facing up, patrolling sideways; their shots
  // rise through the middle of the screen.
  for (int k = 0; k < 10; ++k) {
    Cannon& c = st.cannons[static_cast<std::size_t>(k + 1)];
    const int x = 70 + 22 * k;
    c = {.x = static_cast<std::int16_t>(x),
         .y = 185,
         .moving = 1,
         .shot_live = 1,
         .move_dir = DIR_RIGHT,
         .track_x1 = static_cast<std::int16_t>(x),
         .track_x2 = static_cast<std::int16_t>(x + 10),
         .track_y1 = 185,
         .track_y2 = 185,
         .facing = DIR_UP,
         .shot_x = static_cast<std::int16_t>(x + 5),
         .shot_y = 120,
         .shot_dir = DIR_UP};
    draw(c.x, c.y, Sprite::LUP);
    draw(c.shot_x, c.shot_y, Sprite::LV);
  }
  // Ten cannons down the left edge facing right, patrolling up and down.
  for (int k = 0; k < 10; ++k) {
    Cannon& c = st.cannons[static_cast<std::size_t>(k + 11)];
    const int y = 15 + 16 * k;
    c = {.x = 2,
         .y = static_cast<std::int16_t>(y),
         .moving = 1,
         .shot_live = 1,
         .move_dir = DIR_DOWN,
         .track_x1 = 2,
         .track_x2 = 2,
         .track_y1 = static_cast<std::int16_t>(y),
         .track_y2 = static_cast<std::int16_t>(y + 5),
         .facing = DIR_RIGHT,
         .shot_x = 20,
         .shot_y = static_cast<std::int16_t>(y + 5),
         .shot_dir = DIR_RIGHT};
    draw(c.x, c.y, Sprite::LRT);
    draw(c.shot_x, c.shot_y, Sprite::LASER);
  }
  st.cannon_count = 20;
  // Four quads going round squares of side 10, each with its four shots out.
  for (int q = 1; q <= 4; ++q) {
    const auto qi = static_cast<std::size_t>(q);
    const float a = 90 + 50 * static_cast<float>(q - 1);
    const float route[6][2] = {{0, 0}, {a, 40}, {a, 50}, {a + 10, 50}, {a + 10, 40}, {a, 40}};
    for (std::size_t j = 1; j <= 5; ++j) {
      st.quad_wp_x[qi][j] = route[j][0];
      st.quad_wp_y[qi][j] = route[j][1];
    }
    st.quad_cannons[qi] = {
        .x = static_cast<std::int16_t>(a), .y = 40, .next_wp = 2, .moving = 1, .move_dir = DIR_DOWN, .wp_count = 5};
    draw(a, 40, Sprite::QUAD);
    const float shots[5][2] = {{0, 0}, {a + 2, 30}, {a + 2, 65}, {a - 12, 35.0f + q}, {a + 22, 68.0f + q}};
    for (std::size_t d = 1; d <= 4; ++d) {
      st.quad_shot_on[qi][d] = 1;
      st.quad_shot_x[qi][d] = shots[d][0];
      st.quad_shot_y[qi][d] = shots[d][1];
      draw(shots[d][0], shots[d][1], d <= 2 ? Sprite::LV : Sprite::LASER);
    }
  }
  st.quad_count = 4;
  for (std::size_t k = 1; k <= 5; ++k) {
    st.card_x[k] = 40 + 14 * static_cast<float>(k - 1);
    st.card_y[k] = 176;
    draw(st.card_x[k], st.card_y[k], Sprite::CB);
  }
  for (std::size_t f = 1; f <= 3; ++f) {
    const auto x = static_cast<std::int16_t>(300 + 5 * f);
    st.force_fields[f] = {.x1 = x, .x2 = x, .y1 = 20, .y2 = 60, .on = 1};
  }
  st.force_field_count = 3;
  enter_play();
}

inline bool PassRig::every_shot_in_flight() const {
  const game::GameState& st = game->state;
  for (std::size_t i = 1; i <= 20; ++i) {
    if (st.cannons[i].shot_live != 1) return false;
  }
  for (std::size_t q = 1; q <= 4; ++q) {
    for (std::size_t d = 1; d <= 4; ++d) {
      if (st.quad_shot_on[q][d] != 1) return false;
    }
  }
  return true;
}

}  // namespace vortan::bench
