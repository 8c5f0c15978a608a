/*
 * Flies hazard shots pixel by pixel to learn where they can land and what they are sure to cost.
 * The Threats constructor marks the pixels that block a shot for good; of() flies each shot from
 * the given places against that mask and widens the hit pixels into zones of player places.
 * DangerMap packs those zones into one bit per shooter. sure_fire works apart from Threats: it
 * reads the state and screen of the game it is given and fills `cost` instead of `zones`. Both
 * flights end at a blocked pixel ahead, the screen edge or LONGEST_FLIGHT.
 */
#include "levelcheck/threats.hpp"

#include <algorithm>
#include <limits>

#include "game/assets/hazard_boxes.hpp"
#include "game/hazards/cannons.hpp"
#include "game/hazards/damage.hpp"
#include "levelcheck/hazard_travel.hpp"
#include "levelcheck/player_walk.hpp"

namespace vortan::levels {

namespace {

// Stands for a place the shot does not reach. Step counts end at 400, so a real one cannot equal
// it.
constexpr std::uint16_t NEVER = std::numeric_limits<std::uint16_t>::max();
// The longest flight looked at: across the screen and more.
constexpr int LONGEST_FLIGHT = 400;

}  // namespace

// Only a reference to `loaded` is kept, so that game has to outlive this object.
Threats::Threats(const game::Game& loaded, const LevelRecords& records, const std::vector<ObjectPicture>& pictures)
    : loaded_(loaded), stops_(SCREEN_WIDTH * SCREEN_HEIGHT, 0) {
  // Record numbers count from 1: record 1 reads element 0. A number outside the list gives -1
  // instead of reading past the end.
  const auto kind_of = [&records](const ObjectPicture& p) {
    return p.record >= 1 && p.record <= static_cast<int>(records.records.size())
               ? records.records[static_cast<std::size_t>(p.record - 1)].kind
               : -1.0f;
  };
  for (const ObjectPicture& p : pictures) {
    const bool terminal_or_exit =
        p.role == Role::IMAGE && p.hazard == 0 && (is_terminal_kind(kind_of(p)) || kind_of(p) == KIND_EXIT);
    // Moving hazards stay out of the mask, since their pixels may be free later. of() tests a
    // guard box at each place itself when `boxed` is set.
    const bool lasting = p.role == Role::WALL || p.role == Role::BORDER || terminal_or_exit ||
                         ((p.role == Role::IMAGE || p.role == Role::GUARD_BOX) && p.hazard != 0 && !p.moving_hazard);
    if (!lasting) continue;
    for (const Pixel& px : p.pixels) stops_[static_cast<std::size_t>(px.y * SCREEN_WIDTH + px.x)] = 1;
  }
}

const std::vector<Shooter>& Threats::of(bool cannon, int index, const std::vector<std::pair<int, int>>& places,
                                        bool boxed) {
  // The places are compared in order, so the same places listed in another order are worked out
  // and stored again.
  auto key = std::make_tuple(cannon, index, places, boxed);
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  const game::GameState& st = loaded_.state;
  std::vector<Shooter> shooters;
  std::vector<char> hit_pixels;  // the pixels a hit test of some shot looks at
  std::vector<char> lines;       // the pixels a shot's picture covers
  const int directions = cannon ? 1 : 4;
  for (int shot = 0; shot < directions; ++shot) {
    hit_pixels.assign(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
    // This refill is needed on every turn, also because the previous turn may have moved the
    // buffer into its Shooter.
    lines.assign(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
    int direction = 0;
    for (const auto& [x, y] : places) {
      const std::vector<ShotStart> starts = shot_starts(st, cannon, index, x, y);
      // A place that offers fewer shots adds nothing to this one. The Shooter holds a single
      // direction, taken from the last place that did offer the shot.
      if (static_cast<std::size_t>(shot) >= starts.size()) continue;
      const ShotStart& start = starts[static_cast<std::size_t>(shot)];
      direction = start.direction;
      game::PixelBox box;
      if (boxed) {
        box = cannon ? game::cannon_guard_box(st.cannons[static_cast<std::size_t>(index)], x, y)
                     : game::quad_guard_box(x, y);
      }
      // Only the outline of the box stops a shot, so one that starts inside flies on until its
      // next pixel is on an edge.
      const auto on_box = [&box](float px, float py) {
        const int ix = static_cast<int>(px), iy = static_cast<int>(py);
        return !box.empty() && ix >= box.x1 && ix <= box.x2 && iy >= box.y1 && iy <= box.y2 &&
               (ix == box.x1 || ix == box.x2 || iy == box.y1 || iy == box.y2);
      };
      float sx = static_cast<float>(start.x), sy = static_cast<float>(start.y);
      for (int k = 0; k < LONGEST_FLIGHT; ++k) {
        // The hit pixel is marked before the look ahead, so a shot that is blocked at once still
        // threatens the spot where it starts.
        const game::ShotPixel hit = game::shot_hit_pixel(sx, sy, direction);
        const int hx = static_cast<int>(hit.x), hy = static_cast<int>(hit.y);
        if (hx >= 0 && hx < SCREEN_WIDTH && hy >= 0 && hy < SCREEN_HEIGHT)
          hit_pixels[static_cast<std::size_t>(hy * SCREEN_WIDTH + hx)] = 1;
        const bool vertical = direction == game::DIR_UP || direction == game::DIR_DOWN;
        for (int i = 0; i < 5; ++i) {
          const int lx = static_cast<int>(sx) + (vertical ? 0 : i), ly = static_cast<int>(sy) + (vertical ? i : 0);
          if (lx >= 0 && lx < SCREEN_WIDTH && ly >= 0 && ly < SCREEN_HEIGHT)
            lines[static_cast<std::size_t>(ly * SCREEN_WIDTH + lx)] = 1;
        }
        const game::ShotPixel ahead = game::shot_pixel_ahead(sx, sy, direction);
        const int ax = static_cast<int>(ahead.x), ay = static_cast<int>(ahead.y);
        if (ax < 0 || ax >= SCREEN_WIDTH || ay < 0 || ay >= SCREEN_HEIGHT) break;
        // The screen check above has to come first, because it keeps this index inside the mask.
        if (stops_[static_cast<std::size_t>(ay * SCREEN_WIDTH + ax)] != 0 || on_box(ahead.x, ahead.y)) break;
        sx += direction == game::DIR_LEFT ? -1.0f : direction == game::DIR_RIGHT ? 1.0f : 0.0f;
        sy += direction == game::DIR_UP ? -1.0f : direction == game::DIR_DOWN ? 1.0f : 0.0f;
      }
    }
    // A player at a place is hit when his 8 x 8 box holds the hit pixel: any
    // over the box, a row of eight and then a column of eight.
    std::vector<char> rows(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
    // Example: a hit pixel at (20, 50) sets row 50 for x 13 to 20, the left edges of the boxes
    // that hold it. The column pass below then marks the places at those x with y 43 to 50.
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
      for (int x = 0; x + 7 < SCREEN_WIDTH; ++x) {
        bool hit = false;
        for (int i = 0; i < 8 && !hit; ++i) hit = hit_pixels[static_cast<std::size_t>(y * SCREEN_WIDTH + x + i)] != 0;
        rows[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = hit ? 1 : 0;
      }
    }
    Shooter s{cannon, index, direction, std::vector<char>(WALK_PLACES, 0), std::move(lines)};
    bool any = false;
    for (int p = 0; p < WALK_PLACES; ++p) {
      const int x = place_x(p), y = place_y(p);
      bool hit = false;
      for (int i = 0; i < 8 && !hit && y + i < SCREEN_HEIGHT; ++i)
        hit = rows[static_cast<std::size_t>((y + i) * SCREEN_WIDTH + x)] != 0;
      s.zone[static_cast<std::size_t>(p)] = hit ? 1 : 0;
      any = any || hit;
    }
    // A shot that reaches no place is dropped along with its lines, so a position in the result is
    // not a shot number, and the result may be empty.
    if (any) shooters.push_back(std::move(s));
  }
  // Adding to a std::map does not move its other elements, so references handed out earlier stay
  // valid as the search adds more.
  return known_.emplace(std::move(key), std::move(shooters)).first->second;
}

// Shooter i sets bit i, so shooter 3 adds 8 to the places in its zone. A 64-bit word has no room
// past index 63, and later shooters leave no mark, not even in `any`. The order of `shooters`
// gives the bits their meaning, so the caller has to keep it.
DangerMap::DangerMap(const std::vector<const Shooter*>& shooters) : cost(WALK_PLACES, 0.0f), zones(WALK_PLACES, 0) {
  for (std::size_t i = 0; i < shooters.size() && i < 64; ++i) {
    for (int p = 0; p < WALK_PLACES; ++p) {
      if (!shooters[i]->in_zone(p)) continue;
      zones[static_cast<std::size_t>(p)] |= std::uint64_t{1} << i;
      any = true;
    }
  }
}

DangerMap sure_fire(const game::Game& g, const std::vector<std::pair<bool, int>>& standing,
                    const std::vector<std::uint8_t>& pixels) {
  const game::GameState& st = g.state;
  const Machine& screen = g.services.machine();
  DangerMap map;
  std::vector<std::uint16_t> soonest(WALK_PLACES);
  for (const auto& [cannon, index] : standing) {
    const int x =
        cannon ? st.cannons[static_cast<std::size_t>(index)].x : st.quad_cannons[static_cast<std::size_t>(index)].x;
    const int y =
        cannon ? st.cannons[static_cast<std::size_t>(index)].y : st.quad_cannons[static_cast<std::size_t>(index)].y;
    for (const ShotStart& start : shot_starts(st, cannon, index, x, y)) {
      // Each shot starts afresh, so the shots of one hazard add up in `cost` instead of sharing
      // one soonest hit.
      std::fill(soonest.begin(), soonest.end(), NEVER);
      const int direction = start.direction;
      float sx = static_cast<float>(start.x), sy = static_cast<float>(start.y);
      for (int k = 0; k < LONGEST_FLIGHT; ++k) {
        const game::ShotPixel hit = game::shot_hit_pixel(sx, sy, direction);
        const int hx = static_cast<int>(hit.x), hy = static_cast<int>(hit.y);
        // The places whose box the game's hit test finds the shot in.
        for (int py = hy - 8; py <= hy + 1; ++py) {
          // An 8-pixel box holding hx starts between hx - 7 and hx; the range is one wider at each
          // end and shot_hits_player decides. in_playfield is asked first, so that only playfield
          // positions become an index.
          for (int px = hx - 8; px <= hx + 1; ++px) {
            if (!in_playfield(px, py) ||
                !game::shot_hits_player(sx, sy, direction, static_cast<float>(px), static_cast<float>(py)))
              continue;
            std::uint16_t& s = soonest[static_cast<std::size_t>(place_of(px, py))];
            s = std::min<std::uint16_t>(s, static_cast<std::uint16_t>(k + 1));
          }
        }
        const game::ShotPixel ahead = game::shot_pixel_ahead(sx, sy, direction);
        const int ax = static_cast<int>(ahead.x), ay = static_cast<int>(ahead.y);
        if (ax < 0 || ax >= SCREEN_WIDTH || ay < 0 || ay >= SCREEN_HEIGHT) break;
        const std::uint8_t kind = pixels[static_cast<std::size_t>(ay * SCREEN_WIDTH + ax)];
        // Value 1 stops the shot whatever the screen shows, and 0 leaves it to the screen pixel.
        // Value 2 passes both tests.
        if (kind == 1 || (kind == 0 && !game::shot_moves_into(screen.pixel(ax, ay)))) break;
        sx += direction == game::DIR_LEFT ? -1.0f : direction == game::DIR_RIGHT ? 1.0f : 0.0f;
        sy += direction == game::DIR_UP ? -1.0f : direction == game::DIR_DOWN ? 1.0f : 0.0f;
      }
      game::Cannon c = cannon ? st.cannons[static_cast<std::size_t>(index)] : game::Cannon{};
      const game::QuadCannon q = cannon ? game::QuadCannon{} : st.quad_cannons[static_cast<std::size_t>(index)];
      for (int p = 0; p < WALK_PLACES; ++p) {
        const std::uint16_t s = soonest[static_cast<std::size_t>(p)];
        if (s == NEVER) continue;
        const auto px = static_cast<float>(place_x(p)), py = static_cast<float>(place_y(p));
        const bool seen = cannon ? game::cannon_sees_player(c, px, py) : game::quad_sees_player(q, direction, px, py);
        if (!seen) continue;
        // The step count starts at 1, so there is no division by zero: a hit on the first step
        // costs the full SHOT_DAMAGE per pass, one on the tenth step a tenth of it.
        map.cost[static_cast<std::size_t>(p)] += game::SHOT_DAMAGE / static_cast<float>(s);
        map.any = true;
      }
    }
  }
  return map;
}

}  // namespace vortan::levels
