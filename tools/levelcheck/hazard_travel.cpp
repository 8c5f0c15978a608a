/*
 * Replays the travel of one cannon or quad with the game's own update steps and lists the places
 * it stands on until a full state comes back. The steps change a Game built on the scratch
 * services, and the loaded level is only read. A second function turns one place into the starting
 * points of the shots fired there, without running a step.
 */
#include "levelcheck/hazard_travel.hpp"

#include <map>
#include <tuple>

#include "game/hazards/cannons.hpp"
#include "game/hazards/quads.hpp"

namespace vortan::levels {

namespace {

// Longest run looked at: a track or route the width of the screen, fifteen
// times over, with room to spare.
constexpr int MAX_PASSES = 12000;

}  // namespace

HazardRun follow_hazard(const game::Game& loaded, bool cannon, int index, Services& scratch) {
  HazardRun h{cannon, index, {}, {}};
  game::Game g{scratch, loaded.build, loaded.state};
  scratch.machine().pixels = loaded.services.machine().pixels;
  game::GameState& st = g.state;
  st.player_x = -10000;
  st.player_y = -10000;
  // The followed hazard is set moving even if it stood still when loaded, so a terminal's later
  // start can be examined too.
  for (int i = 1; i <= st.cannon_count; ++i) st.cannons[static_cast<std::size_t>(i)].moving = cannon && i == index;
  for (int q = 1; q <= st.quad_count; ++q) st.quad_cannons[static_cast<std::size_t>(q)].moving = !cannon && q == index;
  // The value is the pass number, which is also the index in places, since each pass adds one
  // place. If pass 6 repeats the state of pass 2, cycle_start becomes 2, and places ends with
  // index 6, the same spot as index 2.
  std::map<std::tuple<int, int, int, int>, int> states;  // each state and where it was first
  for (int pass = 0; pass <= MAX_PASSES; ++pass) {
    int x, y, dir, next = 0;
    if (cannon) {
      const game::Cannon& c = st.cannons[static_cast<std::size_t>(index)];
      x = c.x, y = c.y, dir = c.move_dir;
    } else {
      const game::QuadCannon& q = st.quad_cannons[static_cast<std::size_t>(index)];
      x = q.x, y = q.y, dir = q.move_dir, next = q.next_wp;
    }
    h.places.emplace_back(x, y);
    if (const auto [seen, first] = states.try_emplace({x, y, dir, next}, pass); !first) {
      h.cycle_start = seen->second;
      break;
    }
    try {
      if (cannon) game::update_cannons(g);
      else game::update_quads(g);
    } catch (const ServiceError& error) {
      h.failure = "after " + std::to_string(pass + 1) + " passes, moving on from (" + std::to_string(x) + ", " +
                  std::to_string(y) + "), the game stops: " + error.text();
      break;
    }
    if (pass == MAX_PASSES) h.failure = "it does not come back to where it started";
  }
  return h;
}

std::vector<ShotStart> shot_starts(const game::GameState& st, bool cannon, int index, int x, int y) {
  if (cannon) {
    switch (st.cannons[static_cast<std::size_t>(index)].facing) {
      case 1: return {{1, "its shot", x + 5, y}};
      case 2: return {{2, "its shot", x + 5, y + 2}};
      case 3: return {{3, "its shot", x + 1, y + 5}};
      // Facing 4 lands here, and so does a number outside 1 to 4.
      default: return {{4, "its shot", x + 2, y + 5}};
    }
  }
  return {{1, "its upward shot", x + 2, y - 5},
          {2, "its downward shot", x + 2, y + 4},
          {3, "its leftward shot", x - 4, y + 2},
          {4, "its rightward shot", x + 4, y + 2}};
}

}  // namespace vortan::levels
