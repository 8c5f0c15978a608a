// One main-loop pass without its delay: the main loop's own run_pass at speed
// 0 (key, arrows, command keys, cannons, quads, overlays, message timeout,
// health regeneration), with the clock moved on 14 ms between passes as the
// delay would at the default speed. Goal: under 2 us a pass.
//
//   main_loop_pass_busy_fixture  20 patrolling cannons, 4 quads and all 36
//                                shots in flight (batches of 16 passes from
//                                the same screen and state, restored outside
//                                the timed part)
//   hazards_only_busy_fixture    the hazard part of the same pass
//                                (update_cannons, update_quads,
//                                refresh_overlays), for the ratio in one run
//   main_loop_pass_level/N       shipped level N from its start, the player
//                                standing at the start point: batches of the
//                                first 256 passes (3.6 s of play), each from
//                                the level as loaded
//
// ns_per_pass is the figure to read; it is timed by this thread's CPU clock.
// Instructions per pass (stable on a shared machine):
//   tools/measure/pass_instructions.sh build-dir
// runs this program under callgrind with --toggle-collect=*measured_pass*.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/pass_rig.hpp"
#include "game/hazards/cannons.hpp"
#include "game/hazards/quads.hpp"
#include "game/player/terminals.hpp"

namespace {

using vortan::bench::BUSY_FIXTURE_PASSES;
using vortan::bench::PassRig;
using vortan::bench::thread_cpu_seconds;

constexpr int LEVEL_BATCH_PASSES = 256;
constexpr int SHIPPED_LEVELS = 34;

[[gnu::noinline]] void measured_pass(PassRig& rig) { vortan::game::run_pass(*rig.game); }

[[gnu::noinline]] void measured_hazards(PassRig& rig) {
  vortan::game::Game& g = *rig.game;
  vortan::game::update_cannons(g);
  if (g.state.quad_count > 0) vortan::game::update_quads(g);
  vortan::game::refresh_overlays(g);
}

// Batches of `passes` passes, each from the screen, state and clock the rig
// has now (restored outside the timed part). `check` after each batch says
// what went wrong, or nothing.
template <typename Check>
void timed_batches(benchmark::State& state, PassRig& rig, int passes, void (*step)(PassRig&), Check check) {
  const vortan::game::GameState start_state = rig.state();
  const auto start_pixels = rig.services->machine().pixels;
  const double start_time = rig.backend.now();
  double seconds = 0;
  try {
    for (auto _ : state) {
      rig.state() = start_state;
      rig.services->machine().pixels = start_pixels;
      rig.backend.advance(start_time - rig.backend.now());
      const double begin = thread_cpu_seconds();
      for (int pass = 0; pass < passes; ++pass) {
        step(rig);
        rig.backend.advance(vortan::bench::DEFAULT_PASS_SECONDS);
      }
      const double batch = thread_cpu_seconds() - begin;
      state.SetIterationTime(batch);
      seconds += batch;
      if (const char* problem = check()) {
        state.SkipWithError(problem);
        return;
      }
    }
  } catch (const vortan::QuitRequested&) {
    state.SkipWithError("the pass waited for a key: the player died");
    return;
  }
  const double total = static_cast<double>(state.iterations()) * passes;
  state.counters["ns_per_pass"] = seconds * 1e9 / total;
  state.counters["passes"] = total;
}

void busy_fixture(benchmark::State& state, void (*step)(PassRig&)) {
  PassRig rig;
  rig.lay_out_busy_fixture();
  // The first pass redraws the force fields; the batches start after it.
  step(rig);
  rig.backend.advance(vortan::bench::DEFAULT_PASS_SECONDS);
  timed_batches(state, rig, BUSY_FIXTURE_PASSES, step, [&rig]() -> const char* {
    return rig.every_shot_in_flight() ? nullptr : "a shot ended within the batch";
  });
}

void main_loop_pass_busy_fixture(benchmark::State& state) { busy_fixture(state, measured_pass); }
BENCHMARK(main_loop_pass_busy_fixture)->UseManualTime()->Unit(benchmark::kMicrosecond);

void hazards_only_busy_fixture(benchmark::State& state) { busy_fixture(state, measured_hazards); }
BENCHMARK(hazards_only_busy_fixture)->UseManualTime()->Unit(benchmark::kMicrosecond);

void main_loop_pass_level(benchmark::State& state) {
  PassRig rig;
  rig.load_shipped_level(static_cast<int>(state.range(0)));
  float lowest_health = 100;
  timed_batches(state, rig, LEVEL_BATCH_PASSES, measured_pass, [&]() -> const char* {
    lowest_health = std::min(lowest_health, rig.state().health);
    return nullptr;
  });
  state.counters["cannons"] = rig.state().cannon_count;
  state.counters["quads"] = rig.state().quad_count;
  state.counters["lowest_health"] = lowest_health;
}
BENCHMARK(main_loop_pass_level)->DenseRange(1, SHIPPED_LEVELS)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
