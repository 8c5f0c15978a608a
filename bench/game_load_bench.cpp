// Start-up of a level, from the graphics screen to the first pass: the 22
// pictures drawn and captured, then a level that fills every table (20
// cannons, 20 force fields, 10 terminals, 6 cards, 4 quads, 40 walls) read
// and drawn, with its guard boxes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/assets/level_loader.hpp"
#include "game/assets/sprites.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace {

using namespace vortan;
using namespace vortan::game;

constexpr int LEVEL = 1;

// Builds the level as text, one comma-separated record a line, its first number telling the kinds
// apart. Coordinates are spread by the loop index, so no two records of a kind coincide.
std::string full_level() {
  std::string level;
  auto line = [&level](const std::string& text) { level += text + "\r\n"; };
  for (int k = 0; k < 40; ++k) {
    line("0,0," + std::to_string(4 * k) + ",12," + std::to_string(4 * k) + ",30");
  }
  for (int k = 0; k < 20; ++k) {
    // Half stand (and get a guard box), half patrol sideways.
    const int x = 2 + 15 * k;
    line("1,0," + std::to_string(x) + ",40," + std::to_string(x + 10) + ",40," + std::to_string(k % 2) + ",4");
  }
  for (int k = 0; k < 20; ++k) {
    const int x = 10 + 15 * k;
    line("7,0," + std::to_string(x) + ",60," + std::to_string(x) + ",80,0,1");
  }
  for (int k = 0; k < 6; ++k) line("5,0," + std::to_string(20 + 20 * k) + ",100," + std::to_string(k));
  // Three lists follow the position, each led by its length: 5 and five values, 8 and eight, 4 and
  // four. Change a length and its values together.
  for (int k = 0; k < 10; ++k) {
    line("6,0,1," + std::to_string(20 + 10 * k) + ",120,5,1,2,3,4,5,8,1,2,3,4,5,6,7,8,4,1,2,3,4");
  }
  for (int q = 1; q <= 4; ++q) {
    const int x = 40 + 60 * q;
    // The 15 announces fifteen x,y pairs; quad 1 gets 100,140 down to 100,154. Every pair ends in
    // a comma, so the last one joins on to the field after the list.
    line("10,0," + std::to_string(q) + ",15," +
         [x] {
           std::string points;
           for (int j = 0; j < 15; ++j) points += std::to_string(x) + "," + std::to_string(140 + j) + ",";
           return points;
         }() +
         std::to_string(q % 2) + ",2");
  }
  line("12,0,290,180");
  line("20,0,20,180,4");
  line("0,0,0,0,0,0");
  return level;
}

void load_sprites_and_level(benchmark::State& state) {
  const test_support::TemporaryFolder folder("vortan-load-bench");
  const std::filesystem::path& directory = folder.path();
  std::filesystem::create_directories(directory / "levels");
  // Binary mode keeps the "\r\n" endings as built. The unnamed stream closes at the end of the
  // statement, so the file is complete before anything loads it.
  std::ofstream(directory / "levels" / ("level" + std::to_string(LEVEL)), std::ios::binary) << full_level();
  std::ofstream(directory / "bench.script") << "at 100000 quit\n";
  const auto backend = make_headless_backend((directory / "bench.script").string());
  Services services(*backend, "", FilePlaces{directory, VORTAN_SOURCE_DATADIR});

  for (auto _ : state) {
    // A new Game each time round, so the tables and counts checked below come from this load
    // alone.
    Game game{services};
    game.state.sound_on = 0;
    services.enter_graphics_screen();
    load_sprites(game);
    load_level(game, LEVEL);
    benchmark::ClobberMemory();
    const GameState& st = game.state;
    // Cards are checked by their last slot, counted from 1: the sixth is written at x = 20 + 20 *
    // 5 = 120, so zero means it was not filled.
    if (st.cannon_count != 20 || st.force_field_count != 20 || st.terminal_count != 10 || st.quad_count != 4 ||
        st.card_x[6] == 0) {
      state.SkipWithError("the level did not fill every table");
      // SkipWithError does not leave the loop by itself.
      break;
    }
  }
}

}  // namespace

BENCHMARK(load_sprites_and_level)->Unit(benchmark::kMillisecond);
