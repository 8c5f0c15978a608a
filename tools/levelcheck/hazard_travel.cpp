/*
 * Finds the way of a travelling hazard by stepping the game's own update on a copy of the state
 * until a place and heading come back, and works out where shots begin from a given place. The run
 * gives the places in order, with either the start of the cycle or a failure text. Neither
 * function changes the loaded game.
 */
#include "levelcheck/hazard_travel.hpp"

#include <cstdint>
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
  // Far off the screen, so the run does not hang on where the level puts the player.
  st.player_x = -10000;
  st.player_y = -10000;
  // The updates take the whole game, not one index, so the others are held still; the followed
  // hazard moves even if it was loaded standing.
  for (int i = 1; i <= st.cannon_count; ++i) st.cannons[static_cast<std::size_t>(i)].moving = cannon && i == index;
  for (int q = 1; q <= st.quad_count; ++q) st.quad_cannons[static_cast<std::size_t>(q)].moving = !cannon && q == index;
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
    // Heading and next waypoint belong to the key: a patrol over x 10, 11, 12 meets 11 again on
    // its way back, which is not yet a repeat. The place is stored before this test, so states A,
    // B, C, B give four places and a cycle start of 1.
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
  std::vector<ShotStart> starts;
  if (cannon) {
    game::Cannon c = st.cannons[static_cast<std::size_t>(index)];
    c.x = static_cast<std::int16_t>(x);
    c.y = static_cast<std::int16_t>(y);
    const game::ShotStart shot = game::cannon_shot_start(c);
    if (shot.direction != 0) starts.push_back({shot.direction, "its shot", shot.x, shot.y, shot.image});
    return starts;
  }
  game::QuadCannon quad = st.quad_cannons[static_cast<std::size_t>(index)];
  quad.x = static_cast<std::int16_t>(x);
  quad.y = static_cast<std::int16_t>(y);
  static constexpr const char* NAMES[5] = {"", "its upward shot", "its downward shot", "its leftward shot",
                                           "its rightward shot"};
  // The direction also indexes NAMES, whose empty first entry fills the unused 0.
  for (int d = game::DIR_UP; d <= game::DIR_RIGHT; ++d) {
    const game::ShotStart shot = game::quad_shot_start(quad, d);
    starts.push_back({shot.direction, NAMES[d], shot.x, shot.y, shot.image});
  }
  return starts;
}

}  // namespace vortan::levels
