#include "routes/route_run.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "game/core/program_entry.hpp"

namespace vortan::routes {

namespace {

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

}  // namespace

LevelRun make_route(int level, const std::filesystem::path& data, const DriverSettings& settings) {
  const std::filesystem::path dir = make_working_folder(level);
  RouteDriver* driver = nullptr;
  Driver calls{[&](RouteBackend& b) { driver->callbacks().on_poll(b); },
                       [&](RouteBackend& b) { driver->callbacks().on_wait_for_input(b); },
                       [&](RouteBackend& b, std::string_view t) {
                         if (driver) driver->callbacks().on_print(b, t);
                       }};
  RouteBackend backend(36000.0, calls);
  Services services(backend, std::string(game::START_TOKEN), FilePlaces{dir, data});
  game::Game g{services};
  RouteDriver d(g, settings);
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

}  // namespace vortan::routes
