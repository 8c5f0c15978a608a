/*
 * Finds the main levels that can be demonstrated, picks one for each turn and plays its route
 * through the ordinary game. The route script drives a backend wrapped round the player's own,
 * while a temporary folder stands in for the player's directory. The level that play_demo is given
 * needs a route file, which demo_levels has already looked for.
 */
#include "launcher/demo.hpp"

#include <string>

#include "game/core/program_entry.hpp"
#include "game/game.hpp"
#include "player_files/player_files.hpp"
#include "vortan/demo.hpp"
#include "vortan/read_file.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::launcher {
namespace {

constexpr int LAST_MAIN_LEVEL = 30;

std::filesystem::path route_file(const std::filesystem::path& routes, int level) {
  return routes / ("level" + std::to_string(level) + ".script");
}

}  // namespace

std::filesystem::path demo_routes_directory(const std::filesystem::path& data_directory) {
  // With an error code these file queries answer false instead of throwing, so a missing folder
  // just falls through to the next choice.
  std::error_code error;
  if (std::filesystem::is_directory(data_directory / "routes", error)) return data_directory / "routes";
#ifdef VORTAN_SOURCE_ROUTES
  if (std::filesystem::equivalent(data_directory, VORTAN_SOURCE_DATADIR, error)) return VORTAN_SOURCE_ROUTES;
#endif
  return data_directory / "routes";
}

std::vector<int> demo_levels(const FilePlaces& places) {
  std::vector<int> levels;
  if (places.data_directory.empty()) return levels;
  const std::filesystem::path routes = demo_routes_directory(places.data_directory);
  std::error_code error;
  for (int level = 1; level <= LAST_MAIN_LEVEL; ++level) {
    if (std::filesystem::is_regular_file(route_file(routes, level), error) &&
        std::filesystem::is_regular_file(places.data_directory / "levels" / ("level" + std::to_string(level)), error)) {
      levels.push_back(level);
    }
  }
  return levels;
}

int DemoTurns::next(const std::vector<int>& levels) {
  // A start at 50000 seconds with 30 levels gives 50000 % 30 = 20, the 21st level of the list. An
  // empty list would divide by zero.
  const int level = levels[static_cast<std::size_t>(next_ % static_cast<long>(levels.size()))];
  ++next_;
  return level;
}

bool play_demo(Backend& backend, const FilePlaces& places, int level) {
  const std::filesystem::path route = route_file(demo_routes_directory(places.data_directory), level);
  const std::string script = read_whole_file(route, route.string());
  const std::unique_ptr<DemoBackend> demo = make_demo_backend(backend, script, route.string(), DEMO_NOTICE);
  // The game plays in a folder of its own, set up as the route was made:
  // a new player's files, started at the level.
  const TemporaryFolder folder("vortan-demo");
  player_files::make_first_run_files(folder.path());
  player_files::write_player_file(folder.path(), player_files::START_LEVEL_FILE, std::to_string(level) + "\r\n");
  {
    // This scope ends the services before the demo backend they refer to is asked how the game
    // ended.
    Services services(*demo, std::string(game::START_TOKEN), FilePlaces{folder.path(), places.data_directory});
    game::run_game(services, game::Build::MAIN);
  }
  return demo->window_closed();
}

}  // namespace vortan::launcher
