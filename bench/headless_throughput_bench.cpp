// Headless throughput: the game played on the virtual clock as fast as the
// machine goes, in-process, the way tests and level proofs run it.
//
//   route_replay/N     the route of level N (tests/tools/routes, made by
//                      make_routes) played from the level's start through its
//                      exit with the right code, at speed 70
//   all_routes         the 34 routes one after another; seconds_total is the
//                      figure (goal: under 5 s together)
//   recorded_replay    the route of level 31 (the longest) recorded once with
//                      the recording backend, then replayed from the
//                      recording with no presenter (goal: over 200,000 passes
//                      a second)
//
// Passes are the main loop's delay waits of 7000 units (speed 70), counted by
// PassCountingBackend; times are this thread's CPU time, so the other work
// on a shared machine does not count. Each run starts in a new folder with
// the first-run files, "LW.CHK" naming the level and "speed.dat" at 70.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/pass_counting_backend.hpp"
#include "bench/pass_rig.hpp"
#include "game/core/main_loop.hpp"
#include "game/core/main_pass.hpp"
#include "game/core/program_entry.hpp"
#include "game/progress/save_records.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/program.hpp"
#include "vortan/replay.hpp"

namespace {

namespace fs = std::filesystem;
using vortan::bench::PassCountingBackend;
using vortan::bench::thread_cpu_seconds;

constexpr int ROUTE_LEVELS = 34;
constexpr double PASS_UNITS = vortan::game::DEFAULT_SPEED * vortan::game::DELAY_UNITS_PER_SPEED;

fs::path routes_directory() { return fs::path(VORTAN_SOURCE_DATADIR).parent_path() / "tests" / "tools" / "routes"; }

fs::path route_script(int level) { return routes_directory() / ("level" + std::to_string(level) + ".script"); }

// A new folder holding what the launcher's first run writes, starting at
// `level` with speed 70.
struct PlayerFolder {
  vortan::test_support::TemporaryFolder folder{"vortan-throughput"};
  const fs::path& path = folder.path();
  explicit PlayerFolder(int level) {
    fs::create_directories(path / "GFX");
    std::ofstream(path / "game.dat", std::ios::binary) << "0000\r\n";
    std::ofstream saves(path / "GFX" / "SM.gfx", std::ios::binary);
    for (int slot = 0; slot < vortan::game::SAVE_SLOT_COUNT; ++slot) {
      saves << vortan::game::save_record_line(static_cast<float>(slot), vortan::game::EMPTY_SLOT_NAME, 0, 0) << "\r\n";
    }
    saves.close();
    std::ofstream(path / "LW.CHK", std::ios::binary) << level << "\r\n";
    std::ofstream(path / "speed.dat", std::ios::binary) << " 70 \r\n";
  }
};

struct RunResult {
  double seconds = 0;
  std::uint64_t passes = 0;
  int status = 0;
  float level_reached = 0;
};

// The game from `level` on `inner`, as play_game runs it, on a game whose
// level the benchmark can see at the end.
RunResult play(vortan::Backend& inner, const fs::path& folder) {
  PassCountingBackend backend(inner, PASS_UNITS);
  vortan::FilePlaces places;
  places.working_directory = folder;
  places.data_directory = VORTAN_SOURCE_DATADIR;
  vortan::Services services(backend, std::string(vortan::game::START_TOKEN), places);
  vortan::game::Game g{services, vortan::game::Build::MAIN};
  RunResult result;
  const double begin = thread_cpu_seconds();
  result.status = vortan::run_program(services, [&g](vortan::Services&) {
    try {
      vortan::game::main_program(g);
    } catch (const vortan::QuitRequested&) {
      vortan::game::quit_game(g);
    }
  });
  result.seconds = thread_cpu_seconds() - begin;
  result.passes = backend.passes();
  result.level_reached = g.state.level_number;
  return result;
}

RunResult play_route(int level) {
  PlayerFolder folder(level);
  const auto headless = vortan::make_headless_backend(route_script(level).string());
  return play(*headless, folder.path);
}

// Empty when the run did what a route does: ended well, past its level.
std::string route_problem(int level, const RunResult& r) {
  if (r.status != 0) return "the game ended with status " + std::to_string(r.status);
  if (r.level_reached <= static_cast<float>(level)) return "the route did not get past its level";
  if (r.passes == 0) return "no passes counted";
  return {};
}

void report(benchmark::State& state, double seconds, double passes) {
  state.counters["passes"] = passes;
  state.counters["seconds_total"] = seconds;
  state.counters["passes_per_second"] = seconds > 0 ? passes / seconds : 0;
}

void route_replay(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  if (!fs::exists(route_script(level))) {
    state.SkipWithError("no route script for this level");
    return;
  }
  double seconds = 0, passes = 0;
  for (auto _ : state) {
    const RunResult r = play_route(level);
    if (const std::string problem = route_problem(level, r); !problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    state.SetIterationTime(r.seconds);
    seconds += r.seconds;
    passes += static_cast<double>(r.passes);
  }
  report(state, seconds / static_cast<double>(state.iterations()), passes / static_cast<double>(state.iterations()));
}
BENCHMARK(route_replay)->DenseRange(1, ROUTE_LEVELS)->UseManualTime()->Unit(benchmark::kMillisecond);

void all_routes(benchmark::State& state) {
  double seconds = 0, passes = 0;
  for (auto _ : state) {
    double batch = 0;
    for (int level = 1; level <= ROUTE_LEVELS; ++level) {
      if (!fs::exists(route_script(level))) {
        state.SkipWithError(("no route script for level " + std::to_string(level)).c_str());
        return;
      }
      const RunResult r = play_route(level);
      if (const std::string problem = route_problem(level, r); !problem.empty()) {
        state.SkipWithError(("level " + std::to_string(level) + ": " + problem).c_str());
        return;
      }
      batch += r.seconds;
      passes += static_cast<double>(r.passes);
    }
    state.SetIterationTime(batch);
    seconds += batch;
  }
  const auto runs = static_cast<double>(state.iterations());
  report(state, seconds / runs, passes / runs);
}
BENCHMARK(all_routes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void recorded_replay(benchmark::State& state) {
  const int level = 31;
  if (!fs::exists(route_script(level))) {
    state.SkipWithError("no route script for level 31");
    return;
  }
  PlayerFolder recording_folder(level);
  const fs::path recording_path = recording_folder.path / "route.rec";
  {
    PlayerFolder folder(level);
    vortan::RecordingBackend recorder(vortan::make_headless_backend(route_script(level).string()), recording_path);
    const RunResult recorded = play(recorder, folder.path);
    recorder.flush();
    if (const std::string problem = route_problem(level, recorded); !problem.empty()) {
      state.SkipWithError(("recording: " + problem).c_str());
      return;
    }
  }
  const vortan::Recording recording = vortan::read_recording(recording_path);
  double seconds = 0, passes = 0;
  for (auto _ : state) {
    PlayerFolder folder(level);
    vortan::ReplayBackend replay_backend(recording, nullptr);
    const RunResult r = play(replay_backend, folder.path);
    if (const std::string problem = route_problem(level, r); !problem.empty()) {
      state.SkipWithError(("replay: " + problem).c_str());
      return;
    }
    if (!replay_backend.status().complete()) {
      state.SkipWithError(("replay: " + replay_backend.status().message).c_str());
      return;
    }
    state.SetIterationTime(r.seconds);
    seconds += r.seconds;
    passes += static_cast<double>(r.passes);
  }
  const auto runs = static_cast<double>(state.iterations());
  report(state, seconds / runs, passes / runs);
}
BENCHMARK(recorded_replay)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
