// The order in which a level's cards, terminals and exit are visited: a
// cheapest-first search over what is held and switched, with the walking
// distance between the places where each thing is done.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "routes/walk_map.hpp"

namespace vortan::routes {

// The next thing to do, and every place it can be done from.
struct PlanStep {
  Action::Kind kind = Action::Kind::EXIT;
  int index = 0;
  std::vector<Action> places;
  int steps_in_plan = 0;  // how many things the whole plan does
};

// What a plan can change, as a text: the cards held, the fields that are on
// and the hazards that travel (a standing one is boxed and blocks).
std::string switch_state(const game::GameState& st);

// The first step of the cheapest plan from the game as it stands that ends
// at the exit, or nothing when no plan is found.
std::optional<PlanStep> plan_next_step(const game::Game& g);

}  // namespace vortan::routes
