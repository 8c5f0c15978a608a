// Where the player can walk on a level, as the mover decides it: a step is
// taken when none of the eight pixels just ahead is a wall, a guard box, a
// force field, a terminal or the exit. The map is made from the level's
// fixed pixels and its tables, so that a shot passing through a field does
// not open a gap in it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/game.hpp"

namespace vortan::routes {

inline constexpr int MIN_X = 0, MAX_X = 312, MIN_Y = 11, MAX_Y = 191;
inline constexpr int UNREACHED = -1;

struct Place {
  int x = 0, y = 0;
  friend bool operator==(const Place&, const Place&) = default;
};

// A move that does something when made from `from`: walks into a terminal
// or the exit, or leaves a card's square (which takes the card).
struct Action {
  enum class Kind { CARD, TERMINAL, EXIT } kind = Kind::EXIT;
  int index = 0;  // card or terminal number
  Place from;
  int direction = 0;  // 1 up, 2 down, 3 left, 4 right; 0: any free step (a card)
};

class WalkMap {
 public:
  // The screen colour that decides each pixel for the mover.
  explicit WalkMap(const game::Game& g);

  // The colour of a pixel as the map sees it (0 for free floor).
  int colour(int x, int y) const;
  bool free(int x, int y) const;
  // The first of the five colours met probing from (x, y) in `direction`,
  // and where; 0 when the step is free.
  int probe(int x, int y, int direction, int* px = nullptr, int* py = nullptr) const;

  // Steps from every reachable place to the nearest of `goals` (breadth
  // first, backwards from them). Places that cannot reach a goal stay
  // UNREACHED.
  std::vector<int> distances_to(const std::vector<Place>& goals) const;
  // Steps from `from` to every place.
  std::vector<int> distances_from(Place from) const;
  static std::size_t at(int x, int y) { return static_cast<std::size_t>((y - MIN_Y) * (MAX_X + 1) + x); }
  static constexpr std::size_t PLACES = (MAX_X + 1) * (MAX_Y - MIN_Y + 1);

  // Every action of the level that can be started from a free place.
  std::vector<Action> actions(const game::Game& g) const;

 private:
  std::vector<std::uint8_t> pixels_;  // 320 x 200: the colour that matters, or 0
  std::vector<std::uint8_t> free_;    // by place
};

// The place one step from `p` in `direction`, if the mover allows the step.
bool step(const WalkMap& map, Place p, int direction, Place& next);

}  // namespace vortan::routes
