// One run of a level by the route driver: the game started at the level
// through "LW.CHK" in a folder of its own, played by the driver to the exit,
// its key presses kept as a headless input script.
#pragma once

#include <filesystem>
#include <string>

#include "routes/route_driver.hpp"

namespace vortan::routes {

struct LevelRun {
  RouteStats stats;
  std::string script;  // the whole run, ending with a quit 5 seconds after its last key
};

LevelRun make_route(int level, const std::filesystem::path& data, const DriverSettings& settings);

}  // namespace vortan::routes
