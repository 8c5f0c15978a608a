// make_routes: plays levels inside the game and writes, for each, the
// headless input script of the run: started at that level through "LW.CHK",
// the built vortan1 plays it to the exit and through it with the right code.
//
//   make_routes [--data DIR] [--out DIR] [--lookahead N] [--limit PASSES] [--wait-only] [--verbose] LEVEL...
//
// Prints one line a level: passes, hits, damage, deaths, terminals used
// ("done") and the most health lost in any one second of the run, with
// where the player was then; exits with 1 when a level was not finished.
// --wait-only keeps out of fire by waiting alone, never by stepping aside:
// the walk of a player who stands until the moment is right and then goes.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "routes/route_run.hpp"

using namespace vortan;

namespace {

// A whole number of the command line; anything else (a number beyond a
// long too) ends the tool with its usage.
long whole_argument(const char* text) {
  long value = 0;
  const std::string_view word(text);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || word.empty()) {
    std::fprintf(stderr, "make_routes: not a whole number: %s\n", text);
    std::exit(2);
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path data = default_data_directory(), out = ".";
  routes::DriverSettings settings;
  std::vector<int> levels;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc) data = argv[++i];
    else if (arg == "--out" && i + 1 < argc) out = argv[++i];
    else if (arg == "--lookahead" && i + 1 < argc)
      settings.lookahead_passes = static_cast<int>(std::clamp(whole_argument(argv[++i]), 0L, 1000000L));
    else if (arg == "--limit" && i + 1 < argc) settings.pass_limit = whole_argument(argv[++i]);
    else if (arg == "--wait-only") settings.step_aside = false;
    else if (arg == "--verbose") settings.verbose = true;
    else levels.push_back(static_cast<int>(std::clamp(whole_argument(arg.c_str()), 0L, 99L)));
  }
  int unfinished = 0;
  for (int level : levels) {
    const routes::LevelRun run = routes::make_route(level, data, settings);
    const auto& s = run.stats;
    std::printf("level %d: %s passes %ld hits %d damage %d deaths %d done %d", level,
                s.finished ? "finished" : "NOT FINISHED", s.passes, s.hits, s.damage, s.deaths, s.things_done);
    std::printf(" worst second %d at (%d, %d)", s.worst_second, s.worst_x, s.worst_y);
    std::printf(" standing %ld start hits %d (pass %ld) worn %d", s.standing, s.start_hits, s.start_hits_pass,
                s.worn_pixels);
    std::printf("%s%s\n", s.failure.empty() ? "" : " - ", s.failure.c_str());
    std::fflush(stdout);
    if (!s.finished) {
      ++unfinished;
      continue;
    }
    std::ofstream file(out / ("level" + std::to_string(level) + ".script"), std::ios::binary);
    file << "# The route of level " << level << ", made by make_routes: " << s.passes << " passes (" << s.standing
         << " standing), " << s.hits << " hits, " << s.damage << " health lost, " << s.deaths << " deaths; "
         << s.exit_lives << " lives and " << s.exit_health << " health at the exit.\n"
         << "# Start vortan1 at level " << level << " through LW.CHK, with speed.dat at 70.\n"
         << run.script;
  }
  return unfinished > 0 ? 1 : 0;
}
