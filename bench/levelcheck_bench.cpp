// The level checker on each shipped level, as a level editor calls it while
// a player draws: the level's text in, the findings out, in this process.
// One figure per level (its number is the argument); `states` is how many
// states of the player the proof searched.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "levelcheck/check_level.hpp"

namespace {

const std::filesystem::path DATA = VORTAN_SOURCE_DATADIR;

std::string level_text(int level) {
  std::ifstream file(DATA / "levels" / ("level" + std::to_string(level)), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void BM_CheckShippedLevel(benchmark::State& state) {
  const std::string text = level_text(static_cast<int>(state.range(0)));
  if (text.empty()) {
    state.SkipWithError("no such level");
    return;
  }
  vortan::levels::LevelReport report;
  for (auto _ : state) {
    report = vortan::levels::check_level_text(text, DATA);
    benchmark::DoNotOptimize(report);
  }
  state.counters["states"] = report.states;
  state.counters["findings"] = static_cast<double>(report.problems.size());
}

BENCHMARK(BM_CheckShippedLevel)->DenseRange(1, 34)->Unit(benchmark::kMillisecond);

}  // namespace
