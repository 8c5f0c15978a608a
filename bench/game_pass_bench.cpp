// One pass of the hazards as the main loop runs it (update_cannons,
// update_quads, refresh_overlays; the pass delay excluded) with 20 patrolling
// cannons, 4 travelling quads and every one of their 36 shots in flight.
//
// The level is laid out so that no shot meets anything for a batch of
// PASSES_PER_BATCH passes; each batch starts again from the same screen and
// state (restored outside the timed part), so every timed pass moves all 36
// shots. ns_per_pass is the figure to read.
//
// Instructions per pass (the machine has no hardware counters for perf):
//   valgrind --tool=callgrind --toggle-collect='*hazard_pass*'
//            bench_game_pass_bench --benchmark_min_time=0.05
// and divide the collected count by the calls of update_cannons.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/assets/sprites.hpp"
#include "game/hazards/cannons.hpp"
#include "game/hazards/quads.hpp"
#include "game/player/terminals.hpp"
#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace {

using namespace vortan;
using namespace vortan::game;

constexpr int PASSES_PER_BATCH = 16;

// The batches are timed by this thread's CPU clock, so that time the machine
// gives to other processes does not count.
double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Bench {
  std::filesystem::path directory;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<Services> services;
  std::unique_ptr<Game> game;

  Bench() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vortan-pass-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory = pattern;
    const auto script = directory / "bench.script";
    std::ofstream(script) << "at 100000 quit\n";
    backend = make_headless_backend(script.string());
    FilePlaces places;
    places.working_directory = directory;
    places.data_directory = VORTAN_SOURCE_DATADIR;
    services = std::make_unique<Services>(*backend, "", places);
    game = std::make_unique<Game>(Game{*services});
    services->enter_graphics_screen();
    load_sprites(*game);
    lay_out();
  }

  ~Bench() {
    game.reset();
    services.reset();
    backend.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  void draw(double x, double y, Sprite s) {
    services->draw_image(x, y, game->state.sprite(s), DrawMode::XOR);
  }

  void lay_out() {
    GameState& s = game->state;
    s.sound_on = 0;
    services->draw_line(0, 10, 320, 10, COLOUR_BORDER);
    s.player_x = 300;
    s.player_y = 150;
    // Ten cannons along the bottom facing up, patrolling sideways; their
    // shots rise through columns 101 to 308.
    for (int k = 0; k < 10; ++k) {
      Cannon& c = s.cannons[static_cast<std::size_t>(k + 1)];
      const int x = 96 + 22 * k;
      c = {.x = static_cast<std::int16_t>(x), .y = 185, .moving = 1, .shot_live = 1,
           .move_dir = DIR_RIGHT, .track_x1 = static_cast<std::int16_t>(x),
           .track_x2 = static_cast<std::int16_t>(x + 10), .track_y1 = 185, .track_y2 = 185,
           .facing = DIR_UP, .shot_x = static_cast<std::int16_t>(x + 5), .shot_y = 120,
           .shot_dir = DIR_UP};
      draw(c.x, c.y, Sprite::LUP);
      draw(c.shot_x, c.shot_y, Sprite::LV);
    }
    // Ten cannons down the left edge facing right, patrolling up and down;
    // their shots cross columns 20 to 40.
    for (int k = 0; k < 10; ++k) {
      Cannon& c = s.cannons[static_cast<std::size_t>(k + 11)];
      const int y = 15 + 17 * k;
      c = {.x = 2, .y = static_cast<std::int16_t>(y), .moving = 1, .shot_live = 1,
           .move_dir = DIR_DOWN, .track_x1 = 2, .track_x2 = 2,
           .track_y1 = static_cast<std::int16_t>(y), .track_y2 = static_cast<std::int16_t>(y + 6),
           .facing = DIR_RIGHT, .shot_x = 20, .shot_y = static_cast<std::int16_t>(y + 5),
           .shot_dir = DIR_RIGHT};
      draw(c.x, c.y, Sprite::LRT);
      draw(c.shot_x, c.shot_y, Sprite::LASER);
    }
    s.cannon_count = 20;
    // Four quads going round squares of side 10, each with its four shots out.
    for (int q = 1; q <= 4; ++q) {
      const auto qi = static_cast<std::size_t>(q);
      const float a = 80 + 55 * static_cast<float>(q - 1);
      const float route[6][2] = {{0, 0}, {a, 50}, {a, 60}, {a + 10, 60}, {a + 10, 50}, {a, 50}};
      for (std::size_t j = 1; j <= 5; ++j) {
        s.quad_wp_x[qi][j] = route[j][0];
        s.quad_wp_y[qi][j] = route[j][1];
      }
      s.quad_cannons[qi] = {.x = static_cast<std::int16_t>(a), .y = 50, .next_wp = 2, .moving = 1,
                            .move_dir = DIR_DOWN, .wp_count = 5};
      draw(a, 50, Sprite::QUAD);
      const float shots[5][2] = {{0, 0}, {a + 2, 30}, {a + 2, 75}, {a - 10, 45.0f + q},
                                 {a + 20, 80.0f + q}};
      for (std::size_t d = 1; d <= 4; ++d) {
        s.quad_shot_on[qi][d] = 1;
        s.quad_shot_x[qi][d] = shots[d][0];
        s.quad_shot_y[qi][d] = shots[d][1];
        draw(shots[d][0], shots[d][1], d <= 2 ? Sprite::LV : Sprite::LASER);
      }
    }
    s.quad_count = 4;
    // Five cards lying in the level and three force fields.
    for (std::size_t k = 1; k <= 5; ++k) {
      s.card_x[k] = 20 + 14 * static_cast<float>(k - 1);
      s.card_y[k] = 188;
      draw(s.card_x[k], s.card_y[k], Sprite::CB);
    }
    for (std::size_t f = 1; f <= 3; ++f) {
      const auto x = static_cast<std::int16_t>(300 + 5 * f);
      s.force_fields[f] = {.x1 = x, .x2 = x, .y1 = 20, .y2 = 60, .on = 1};
    }
    s.force_field_count = 3;
  }

  bool every_shot_in_flight() const {
    const GameState& s = game->state;
    for (std::size_t i = 1; i <= 20; ++i) {
      if (s.cannons[i].shot_live != 1) return false;
    }
    for (std::size_t q = 1; q <= 4; ++q) {
      for (std::size_t d = 1; d <= 4; ++d) {
        if (s.quad_shot_on[q][d] != 1) return false;
      }
    }
    return true;
  }
};

[[gnu::noinline]] void hazard_pass(Game& g) {
  update_cannons(g);
  if (g.state.quad_count > 0) update_quads(g);
  refresh_overlays(g);
}

void hazards_pass(benchmark::State& state) {
  Bench bench;
  Game& g = *bench.game;
  // The first pass redraws the fields; from then on the clock stands still.
  hazard_pass(g);
  const GameState start_state = g.state;
  const auto start_pixels = bench.services->machine().pixels;
  double timed_seconds = 0;
  for (auto _ : state) {
    g.state = start_state;
    bench.services->machine().pixels = start_pixels;
    const double begin = thread_cpu_seconds();
    for (int pass = 0; pass < PASSES_PER_BATCH; ++pass) hazard_pass(g);
    const double seconds = thread_cpu_seconds() - begin;
    state.SetIterationTime(seconds);
    timed_seconds += seconds;
    if (!bench.every_shot_in_flight()) {
      state.SkipWithError("a shot ended within the batch");
      break;
    }
  }
  const double passes = static_cast<double>(state.iterations()) * PASSES_PER_BATCH;
  if (passes > 0) state.counters["ns_per_pass"] = timed_seconds * 1e9 / passes;
}
BENCHMARK(hazards_pass)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
