// make_routes: plays levels inside the game and writes, for each, the
// headless input script of the run: started at that level through "LW.CHK",
// the built vortan1 plays it to the exit and through it with the right code.
//
//   make_routes [--data DIR] [--out DIR] [--lookahead N] [--limit PASSES] [--verbose] LEVEL...
//
// Prints one line a level: passes, hits, damage, deaths; exits with 1 when a
// level was not finished.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/main_loop.hpp"
#include "routes/route_driver.hpp"

namespace {

using namespace vortan;

// The run's own folder, with the start files the launcher would write.
std::filesystem::path make_working_folder(int level) {
  std::string pattern = (std::filesystem::temp_directory_path() / "make-routes-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw ServiceError("Path/File access error", pattern);
  const std::filesystem::path dir = pattern;
  std::ofstream(dir / "LW.CHK", std::ios::binary) << level << "\r\n";
  std::ofstream(dir / "speed.dat", std::ios::binary) << " 70 \r\n";
  std::ofstream(dir / "game.dat", std::ios::binary) << "0000\r\n";
  return dir;
}

struct LevelRun {
  routes::RouteStats stats;
  std::string script;
};

LevelRun make_route(int level, const std::filesystem::path& data, const routes::DriverSettings& settings) {
  const std::filesystem::path dir = make_working_folder(level);
  routes::RouteDriver* driver = nullptr;
  routes::Driver calls{[&](routes::RouteBackend& b) { driver->callbacks().on_poll(b); },
                       [&](routes::RouteBackend& b) { driver->callbacks().on_wait_for_input(b); },
                       [&](routes::RouteBackend& b, std::string_view t) {
                         if (driver) driver->callbacks().on_print(b, t);
                       }};
  routes::RouteBackend backend(36000.0, calls);
  Services services(backend, std::string(game::START_TOKEN), FilePlaces{dir, data});
  game::Game g{services};
  routes::RouteDriver d(g, settings);
  driver = &d;
  LevelRun run;
  try {
    game::main_program(g);
  } catch (const ProgramEnd&) {
  } catch (const QuitRequested&) {
  } catch (const ServiceError& e) {
    run.stats.failure = e.text() + " " + e.detail();
  }
  if (run.stats.failure.empty()) run.stats = d.stats();
  else run.stats.passes = d.stats().passes;
  const auto end = backend.clock() + 5'000'000'000LL;
  char quit[64];
  std::snprintf(quit, sizeof quit, "at %lld.%09lld quit\n", static_cast<long long>(end / 1'000'000'000),
                static_cast<long long>(end % 1'000'000'000));
  run.script = backend.script() + quit;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return run;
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
    else if (arg == "--lookahead" && i + 1 < argc) settings.lookahead_passes = std::atoi(argv[++i]);
    else if (arg == "--limit" && i + 1 < argc) settings.pass_limit = std::atol(argv[++i]);
    else if (arg == "--verbose") settings.verbose = true;
    else levels.push_back(std::atoi(arg.c_str()));
  }
  int unfinished = 0;
  for (int level : levels) {
    const LevelRun run = make_route(level, data, settings);
    const auto& s = run.stats;
    std::printf("level %d: %s passes %ld hits %d damage %d deaths %d done %d%s%s\n", level,
                s.finished ? "finished" : "NOT FINISHED", s.passes, s.hits, s.damage, s.deaths, s.things_done,
                s.failure.empty() ? "" : " - ", s.failure.c_str());
    std::fflush(stdout);
    if (!s.finished) {
      ++unfinished;
      continue;
    }
    std::ofstream file(out / ("level" + std::to_string(level) + ".script"), std::ios::binary);
    file << "# The route of level " << level << ", made by make_routes: " << s.passes << " passes, " << s.hits
         << " hits, " << s.damage << " health lost, " << s.deaths << " deaths.\n"
         << "# Start vortan1 at level " << level << " through LW.CHK, with speed.dat at 70.\n"
         << run.script;
  }
  return unfinished > 0 ? 1 : 0;
}
