// Where a terminal can stop a travelling hazard, and which of those places
// differ for the player. A stopped hazard's guard box blocks the player's
// steps whose probe meets it before anything that never changes (a wall,
// the exit, a terminal); two places whose boxes block the same steps of the
// places the player can ever stand on are one stop for every screen the
// level can show, whatever else is switched: the search takes them as one.
#pragma once

#include <utility>
#include <vector>

#include "game/game.hpp"
#include "levelcheck/hazard_travel.hpp"

namespace vortan::levels {

struct HazardStops {
  bool cannon = true;
  int index = 0;
  HazardRun run;              // its way: `run.places` in order, the last repeating an earlier one
  std::vector<int> stop_of;   // the stop of each place of the way (all but the last)
  std::vector<int> first_of;  // the first place of the way of each stop: where the search stands it
  // A stop on the way from the start that the hazard never comes back to is
  // its place alone: once stopped there, it can only stop further on.
  bool before_cycle(int stop) const { return first_of[static_cast<std::size_t>(stop)] < run.cycle_start; }
  // The stops the hazard can come to next, travelling on from place `from`
  // of its way (any place of the repeating part: all of that part).
  std::vector<int> stops_from(int from) const;
  int from_after(int stop) const { return before_cycle(stop) ? first_of[static_cast<std::size_t>(stop)] : -1; }
  std::pair<int, int> place(int stop) const {
    return run.places[static_cast<std::size_t>(first_of[static_cast<std::size_t>(stop)])];
  }
};

// The stops of every hazard a terminal switches, found on the scratch
// services: their ways, and the steps the player can ever take (from the
// start, with every field off and no box but those of hazards that never
// move).
std::vector<HazardStops> find_hazard_stops(const game::Game& loaded, Services& scratch);

}  // namespace vortan::levels
