// The window backend's waits and presents, under SDL's dummy video and audio
// drivers (no display needed):
//   - a 14 ms wait_until, the game's pass at the default speed: how late it
//     lands and how much CPU it uses while it sleeps, idle and with the
//     screen redrawn every pass;
//   - a program that only polls the keyboard: the CPU it is allowed;
//   - presents per second when every pass makes thousands of drawing calls.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "game/core/main_pass.hpp"
#include "vortan/backend.hpp"
#include "vortan/sdl_backend.hpp"
#include "vortan/services.hpp"

namespace {

using namespace vortan;

const bool DUMMY_DRIVERS = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

// CPU seconds (user and system) of this process so far.
double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Window {
  Window() {
    benchmark::DoNotOptimize(DUMMY_DRIVERS);
    backend = make_sdl_backend(WindowSettings{});
    services = std::make_unique<Services>(*backend, "");
    services->enter_graphics_screen();
  }
  std::unique_ptr<Backend> backend;
  std::unique_ptr<Services> services;
};

void timed_waits(benchmark::State& state, bool draw) {
  Window window;
  Backend& backend = *window.backend;
  double lateness_total = 0, lateness_worst = 0, cpu = 0, wall = 0;
  int late_over_1ms = 0;
  int colour = 0;
  for (auto _ : state) {
    if (draw) window.services->fill_box(0, 0, 319, 199, ++colour & 0xFF);
    const double deadline = backend.now() + vortan::game::pass_seconds(vortan::game::DEFAULT_SPEED);
    const double cpu_before = cpu_seconds();
    const double wall_before = backend.now();
    backend.wait_until(deadline);
    const double lateness = backend.now() - deadline;
    cpu += cpu_seconds() - cpu_before;
    wall += backend.now() - wall_before;
    lateness_total += lateness;
    lateness_worst = std::max(lateness_worst, lateness);
    late_over_1ms += lateness > 0.001;
  }
  const double waits = static_cast<double>(state.iterations());
  state.counters["late_mean_ms"] = lateness_total / waits * 1e3;
  state.counters["late_worst_ms"] = lateness_worst * 1e3;
  state.counters["late_over_1ms"] = late_over_1ms;
  state.counters["cpu_percent"] = wall > 0 ? cpu / wall * 100.0 : 0.0;
  const sdl::SdlStatistics statistics = sdl::sdl_statistics(backend);
  state.counters["presents"] = static_cast<double>(statistics.presents);
  state.counters["present_mean_ms"] =
      statistics.presents > 0 ? statistics.present_seconds / static_cast<double>(statistics.presents) * 1e3 : 0.0;
}

// The machine's own timer noise, for comparison: a plain 14 ms sleep.
void BM_PlainSleep14ms(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double lateness_total = 0, lateness_worst = 0;
  int late_over_1ms = 0;
  for (auto _ : state) {
    const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(14000);
    std::this_thread::sleep_until(deadline);
    const double lateness = std::chrono::duration<double>(Clock::now() - deadline).count();
    lateness_total += lateness;
    lateness_worst = std::max(lateness_worst, lateness);
    late_over_1ms += lateness > 0.001;
  }
  state.counters["late_mean_ms"] = lateness_total / static_cast<double>(state.iterations()) * 1e3;
  state.counters["late_worst_ms"] = lateness_worst * 1e3;
  state.counters["late_over_1ms"] = late_over_1ms;
}
BENCHMARK(BM_PlainSleep14ms)->Iterations(150)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdlWait14msIdle(benchmark::State& state) { timed_waits(state, false); }
BENCHMARK(BM_SdlWait14msIdle)->Iterations(150)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdlWait14msRedrawing(benchmark::State& state) { timed_waits(state, true); }
BENCHMARK(BM_SdlWait14msRedrawing)->Iterations(150)->Unit(benchmark::kMillisecond)->UseRealTime();

// A loop that reads the keyboard and never waits, as a busy "press a key"
// loop of an old program would.
void BM_SdlPollingOnly(benchmark::State& state) {
  Window window;
  Backend& backend = *window.backend;
  double cpu = 0, wall = 0;
  long reads = 0;
  for (auto _ : state) {
    const double cpu_before = cpu_seconds();
    const double start = backend.now();
    while (backend.now() - start < 0.25) {
      benchmark::DoNotOptimize(window.services->read_key());
      ++reads;
    }
    cpu += cpu_seconds() - cpu_before;
    wall += backend.now() - start;
  }
  state.counters["cpu_percent"] = cpu / wall * 100.0;
  state.counters["reads_per_s"] = static_cast<double>(reads) / wall;
}
BENCHMARK(BM_SdlPollingOnly)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// Passes of 2 ms with `state.range(0)` pixels drawn in each, reading the
// keyboard once a pass as the game does.
void BM_SdlPresentRate(benchmark::State& state) {
  Window window;
  Backend& backend = *window.backend;
  Services& services = *window.services;
  const int pixels = static_cast<int>(state.range(0));
  const std::uint64_t presents_before = sdl::sdl_statistics(backend).presents;
  const double start = backend.now();
  long passes = 0;
  for (auto _ : state) {
    for (int i = 0; i < pixels; ++i) services.set_pixel(i % 320, (i / 320 + passes) % 200, (passes + i) & 0xFF);
    benchmark::DoNotOptimize(services.read_key());
    services.delay_units(1000);
    ++passes;
  }
  const double seconds = backend.now() - start;
  const sdl::SdlStatistics statistics = sdl::sdl_statistics(backend);
  state.counters["presents_per_s"] = static_cast<double>(statistics.presents - presents_before) / seconds;
  state.counters["refresh_hz"] = statistics.refresh_rate;
  state.counters["passes_per_s"] = static_cast<double>(passes) / seconds;
}
BENCHMARK(BM_SdlPresentRate)->Arg(100)->Arg(10000)->Iterations(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
