/*
 * Plays one level from start to finish and returns its figures and input script. make_route writes
 * the start files, joins backend, services, game and driver, and runs the main program until it
 * returns or throws; the driver acts through the backend's callbacks meanwhile.
 */
#include "routes/route_run.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "game/core/program_entry.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::routes {

namespace {

// The start files the launcher would write, in the run's own folder.
void write_start_files(const std::filesystem::path& dir, int level) {
  // Binary mode keeps each \r\n as written on every platform.
  std::ofstream(dir / "LW.CHK", std::ios::binary) << level << "\r\n";
  std::ofstream(dir / "speed.dat", std::ios::binary) << " 70 \r\n";
  std::ofstream(dir / "game.dat", std::ios::binary) << "0000\r\n";
}

}  // namespace

LevelRun make_route(int level, const std::filesystem::path& data, const DriverSettings& settings) {
  const TemporaryFolder folder("make-routes");
  const std::filesystem::path& dir = folder.path();
  write_start_files(dir, level);
  RouteDriver* driver = nullptr;
  // The backend needs its callbacks before the driver can exist, so they reach it through a
  // pointer set further down; text printed before then is ignored.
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
  // After a service error only the pass count is taken from the driver, so the error text is kept.
  if (run.stats.failure.empty()) run.stats = d.stats();
  else run.stats.passes = d.stats().passes;
  const auto end = backend.clock() + 5'000'000'000LL;
  char quit[64];
  // The nine-digit padding matters: 83,050,000,000 ns gives 83.050000000, where unpadded digits
  // would read as 83.5.
  std::snprintf(quit, sizeof quit, "at %lld.%09lld quit\n", static_cast<long long>(end / 1'000'000'000),
                static_cast<long long>(end % 1'000'000'000));
  run.script = backend.script() + quit;
  return run;
}

}  // namespace vortan::routes
