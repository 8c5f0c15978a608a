/*
 * Floods outward from one place, trying the four steps with the game's own probe and noting the
 * cards, exit and terminals met. State and screen are only read: a card found here stays drawn and
 * is not held, so the state search replays its pick-up and walks again. A separate test of the 8
 * by 8 pixels at a place tells that search whether one walk can stand for every place in it.
 */
#include "levelcheck/player_walk.hpp"

#include <algorithm>

#include "game/player/cards.hpp"
#include "game/player/movement.hpp"
#include "game/player/terminals.hpp"

namespace vortan::levels {

Walk walk_from(const game::Game& g, int from) {
  const game::GameState& st = g.state;
  Walk w;
  w.reached.assign(WALK_PLACES, false);
  bool card_seen[game::MAX_CARDS + 1] = {};
  // The screen as the mover reads it, -1 off the screen.
  const Machine& screen = g.services.machine();
  const auto read = [&screen](float px, float py) {
    const int ix = static_cast<int>(px), iy = static_cast<int>(py);
    return ix >= 0 && ix < SCREEN_WIDTH && iy >= 0 && iy < SCREEN_HEIGHT ? static_cast<int>(screen.pixel(ix, iy)) : -1;
  };
  std::vector<int> queue{from};
  queue.reserve(WALK_PLACES);
  w.reached[static_cast<std::size_t>(from)] = true;
  w.first = from;
  // A place is marked when it is queued, so it enters once and the reserved WALK_PLACES entries
  // are enough.
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const int p = queue[next];
    w.first = std::min(w.first, p);
    const int x = place_x(p), y = place_y(p);
    bool stepped = false;
    for (int dir = 1; dir <= 4; ++dir) {
      if (game::step_refused(static_cast<float>(x), static_cast<float>(y), dir)) continue;
      const game::StepProbe met = game::probe_step_with(read, static_cast<float>(x), static_cast<float>(y), dir);
      if (met.colour == 0) {
        stepped = true;
        const int nx = x + (dir == 3 ? -1 : dir == 4 ? 1 : 0), ny = y + (dir == 1 ? -1 : dir == 2 ? 1 : 0);
        // A free step out of the playfield, such as from y 11 to 10, adds no place but still
        // counts for the card pick-up below.
        if (!in_playfield(nx, ny)) continue;
        const int n = place_of(nx, ny);
        if (!w.reached[static_cast<std::size_t>(n)]) {
          w.reached[static_cast<std::size_t>(n)] = true;
          queue.push_back(n);
        }
      } else if (met.colour == game::COLOUR_EXIT) {
        w.exit = true;
      } else if (met.colour == game::COLOUR_TERMINAL) {
        const int t = game::terminal_touched(st, met.x, met.y, static_cast<float>(dir));
        if (t >= 1 && t <= game::MAX_TERMINALS) w.touches.push_back({t, p, dir});
      }
    }
    // A free step from a place on a card takes it.
    if (!stepped) continue;
    for (int k = 1; k <= game::MAX_CARDS; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      // Both coordinates at 0 mean the card is gone, as the replayed pick-up leaves them.
      const bool lying = !(st.card_x[kk] == 0 && st.card_y[kk] == 0);
      if (lying && !card_seen[k] && game::on_card(st, k, static_cast<float>(x), static_cast<float>(y))) {
        card_seen[k] = true;
        w.cards.push_back(k);
        w.card_places.push_back(p);
      }
    }
  }
  return w;
}

bool stands_clear(const Machine& screen, int place) {
  const int x = place_x(place), y = place_y(place);
  for (int py = y; py < y + 8 && py < SCREEN_HEIGHT; ++py) {
    for (int px = x; px < x + 8 && px < SCREEN_WIDTH; ++px) {
      const int c = screen.pixel(px, py);
      if (c == game::COLOUR_WALL || c == game::COLOUR_GUARD_BOX || c == game::COLOUR_EXIT ||
          c == game::COLOUR_TERMINAL || c == game::COLOUR_FORCE_FIELD) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace vortan::levels
