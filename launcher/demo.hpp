// The demo of the idle menu: one of the routes that beat the shipped main
// levels, played by the game in a folder of its own (nothing reaches the
// player's files), with "Press a key" over the picture.
#pragma once

#include <filesystem>
#include <vector>

#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace vortan::launcher {

// The menu starts a demo after this long untouched.
inline constexpr double DEMO_AFTER_SECONDS = 30;
inline constexpr const char* DEMO_NOTICE = "Press a key";

// The folder of the routes beside the shipped data: "routes" in it when it is
// there (an installation), else the source tree's routes when the data is the
// source tree's.
std::filesystem::path demo_routes_directory(const std::filesystem::path& data_directory);

// The main levels (1 to 30) that have both a route and a level file, in
// order. Locked levels are never shown.
std::vector<int> demo_levels(const FilePlaces& places);

// Which level the demos of a session play: one after another through the
// levels, from a place set by the time of day when the session started.
class DemoTurns {
 public:
  explicit DemoTurns(double start_time_of_day) : next_(static_cast<long>(start_time_of_day)) {}
  // The level of the next demo, of levels that are not empty.
  int next(const std::vector<int>& levels);

 private:
  long next_;
};

// Plays the route of `level` on the player's backend until it ends, a key or
// button is pressed or the window is closed. True when the window was
// closed.
bool play_demo(Backend& backend, const FilePlaces& places, int level);

}  // namespace vortan::launcher
