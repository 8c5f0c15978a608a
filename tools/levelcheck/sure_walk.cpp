#include "levelcheck/sure_walk.hpp"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <numeric>

#include "game/assets/hazard_boxes.hpp"
#include "game/hazards/cannons.hpp"
#include "game/hazards/damage.hpp"
#include "game/player/cards.hpp"
#include "game/player/movement.hpp"
#include "game/player/terminals.hpp"

namespace vortan::levels {

namespace {

// A shot's state in a pass: none in flight, one somewhere (it was in flight
// when the walk started: it may hit once, or end), or its anchor.
constexpr int NO_SHOT = -1, SOME_SHOT = -2;
constexpr std::size_t MANY_SHOTS = 8;
int anchor_of(int x, int y) { return y * SCREEN_WIDTH + x; }

struct Shot {
  int at = NO_SHOT;
  int hits = 0;
};

int next_place(const ShooterWay& w, int i) {
  if (w.standing) return i;
  return i + 1 < static_cast<int>(w.places.size()) ? i + 1 : w.loop;
}

// The hazard of `w` standing at place `i` of its way, as the game's fire
// check sees the player at (px, py).
bool sees(const ShooterWay& w, std::size_t i, int px, int py) {
  return w.shooter->cannon ? game::cannon_sees_player(w.cannon_at[i], static_cast<float>(px), static_cast<float>(py))
                           : game::quad_sees_player(w.quad_at[i], w.shooter->direction, static_cast<float>(px),
                                                    static_cast<float>(py));
}

game::ShotStart start_at(const ShooterWay& w, std::size_t i) {
  return w.shooter->cannon ? game::cannon_shot_start(w.cannon_at[i])
                           : game::quad_shot_start(w.quad_at[i], w.shooter->direction);
}

enum class Ahead { FREE, STOP, EITHER };

// What the pixel ahead of a shot does to it: the screen's colour, unless
// something may come and go there (a travelling hazard, a card, another
// hazard's shot, the player himself).
Ahead pixel_ahead(const Machine& screen, const SureDanger& d, const ShooterWay& w, int ax, int ay, int px, int py) {
  if (ax < 0 || ax >= SCREEN_WIDTH || ay < 0 || ay >= SCREEN_HEIGHT) return Ahead::STOP;
  if (ax >= px && ax < px + 8 && ay >= py && ay < py + 8) return Ahead::EITHER;
  const auto i = static_cast<std::size_t>(ay * SCREEN_WIDTH + ax);
  if (d.pixels[i] == 1) return Ahead::EITHER;
  if (d.lines[i] > (w.shooter->lines[i] != 0 ? 1 : 0)) return Ahead::EITHER;
  if (d.pixels[i] == 2) return Ahead::FREE;
  return game::shot_moves_into(screen.pixel(ax, ay)) ? Ahead::FREE : Ahead::STOP;
}

// The most hits the shot of `w` makes on a player walking `path`, its hazard
// at place `start` of its way in the first pass. `waited`: he stood on calm
// ground before, long enough for any shot fired at him there to end.
int shooter_hits(const Machine& screen, const SureDanger& d, const ShooterWay& w, const std::vector<int>& path,
                 int start, bool waited) {
  const Shooter& s = *w.shooter;
  const int dir = s.direction;
  const int dx = dir == game::DIR_LEFT ? -1 : dir == game::DIR_RIGHT ? 1 : 0;
  const int dy = dir == game::DIR_UP ? -1 : dir == game::DIR_DOWN ? 1 : 0;
  bool seen_before = !waited;
  for (std::size_t i = static_cast<std::size_t>(w.first); i < w.places.size() && !seen_before; ++i)
    seen_before = sees(w, i, place_x(path[0]), place_y(path[0]));
  // Seen on the way at all? Else only a shot in flight may hit him.
  bool seen_on_way = false;
  for (std::size_t t = 0, i = static_cast<std::size_t>(start); t < path.size() && !seen_on_way; ++t) {
    if (t > 0) i = static_cast<std::size_t>(next_place(w, static_cast<int>(i)));
    seen_on_way = sees(w, i, place_x(path[t]), place_y(path[t]));
  }
  if (!seen_on_way) return seen_before ? 1 : 0;
  std::vector<Shot> now{{seen_before ? SOME_SHOT : NO_SHOT, 0}}, next;
  const auto put = [&next](int at, int hits) { next.push_back({at, hits}); };
  int at = start;
  for (std::size_t t = 0; t < path.size(); ++t) {
    if (t > 0) at = next_place(w, at);
    const int px = place_x(path[t]), py = place_y(path[t]);
    next.clear();
    int seen = -1;  // not looked at yet
    for (const Shot& shot : now) {
      int anchor = shot.at;
      if (anchor == SOME_SHOT) {
        // Still in flight: it may hit him here, once.
        if (s.in_zone(path[t])) put(NO_SHOT, shot.hits + 1);
        put(SOME_SHOT, shot.hits);
        // Or it has ended: the hazard may fire now.
        anchor = NO_SHOT;
      }
      if (anchor == NO_SHOT) {
        if (seen < 0) seen = sees(w, static_cast<std::size_t>(at), px, py) ? 1 : 0;
        if (seen == 0) {
          put(NO_SHOT, shot.hits);
          continue;
        }
        const game::ShotStart fired = start_at(w, static_cast<std::size_t>(at));
        anchor = anchor_of(fired.x, fired.y);
      }
      const int sx = anchor % SCREEN_WIDTH, sy = anchor / SCREEN_WIDTH;
      const auto fx = static_cast<float>(sx), fy = static_cast<float>(sy);
      if (game::shot_hits_player(fx, fy, dir, static_cast<float>(px), static_cast<float>(py))) {
        put(NO_SHOT, shot.hits + 1);
        continue;
      }
      const game::ShotPixel ahead = game::shot_pixel_ahead(fx, fy, dir);
      const Ahead a = pixel_ahead(screen, d, w, static_cast<int>(ahead.x), static_cast<int>(ahead.y), px, py);
      if (a != Ahead::FREE) put(NO_SHOT, shot.hits);
      if (a != Ahead::STOP) put(anchor_of(sx + dx, sy + dy), shot.hits);
    }
    // One of each, with the most hits any way there makes.
    std::sort(next.begin(), next.end(),
              [](const Shot& a, const Shot& b) { return a.at != b.at ? a.at < b.at : a.hits > b.hits; });
    next.erase(std::unique(next.begin(), next.end(), [](const Shot& a, const Shot& b) { return a.at == b.at; }),
               next.end());
    // A shot somewhere may do all that any shot or none in flight may (hit
    // once where some shot can, or end): it stands for every way with no
    // more hits, and for all of them when they grow many.
    int some = -1, most_hits = 0;
    for (const Shot& shot : next) {
      if (shot.at == SOME_SHOT) some = shot.hits;
      most_hits = std::max(most_hits, shot.hits);
    }
    if (next.size() > MANY_SHOTS) {
      next.assign(1, {SOME_SHOT, most_hits});
    } else if (some >= 0) {
      next.erase(std::remove_if(next.begin(), next.end(),
                                [some](const Shot& shot) { return shot.at != SOME_SHOT && shot.hits <= some; }),
                 next.end());
    }
    now.swap(next);
  }
  int most = 0;
  for (const Shot& shot : now) most = std::max(most, shot.hits);
  return most;
}

// True when a player standing at `place` is never hit by the shot of `w`
// once no shot of it is in flight: from every place of its way, each shot
// the hazard fires at him ends before it reaches him.
bool never_hits_there(const Machine& screen, const SureDanger& d, const ShooterWay& w, int place) {
  const Shooter& s = *w.shooter;
  const int dir = s.direction;
  const int dx = dir == game::DIR_LEFT ? -1 : dir == game::DIR_RIGHT ? 1 : 0;
  const int dy = dir == game::DIR_UP ? -1 : dir == game::DIR_DOWN ? 1 : 0;
  const int px = place_x(place), py = place_y(place);
  const auto fx = static_cast<float>(px), fy = static_cast<float>(py);
  std::vector<int> flying, next;
  for (std::size_t j = static_cast<std::size_t>(w.first); j < w.places.size(); ++j) {
    if (!sees(w, j, px, py)) continue;
    // The shot fired from there, on each of its ways until it ends; every
    // way back to no shot in flight starts again from another place of the
    // hazard's way, looked at on its own.
    const game::ShotStart fired = start_at(w, j);
    flying.assign(1, anchor_of(fired.x, fired.y));
    for (int pass = 0; !flying.empty() && pass < 1000; ++pass) {
      next.clear();
      for (int anchor : flying) {
        const int sx = anchor % SCREEN_WIDTH, sy = anchor / SCREEN_WIDTH;
        if (game::shot_hits_player(static_cast<float>(sx), static_cast<float>(sy), dir, fx, fy)) return false;
        const game::ShotPixel ahead = game::shot_pixel_ahead(static_cast<float>(sx), static_cast<float>(sy), dir);
        if (pixel_ahead(screen, d, w, static_cast<int>(ahead.x), static_cast<int>(ahead.y), px, py) != Ahead::STOP) {
          const int moved = anchor_of(sx + dx, sy + dy);
          if (std::find(next.begin(), next.end(), moved) == next.end()) next.push_back(moved);
        }
      }
      flying.swap(next);
    }
    if (!flying.empty()) return false;
  }
  return true;
}

}  // namespace

void fill_records(ShooterWay& way, const game::GameState& st) {
  way.cannon_at.clear();
  way.quad_at.clear();
  for (const auto& [x, y] : way.places) {
    if (way.shooter->cannon) {
      game::Cannon c = st.cannons[static_cast<std::size_t>(way.shooter->index)];
      c.x = static_cast<std::int16_t>(x);
      c.y = static_cast<std::int16_t>(y);
      way.cannon_at.push_back(c);
    } else {
      game::QuadCannon q = st.quad_cannons[static_cast<std::size_t>(way.shooter->index)];
      q.x = static_cast<std::int16_t>(x);
      q.y = static_cast<std::int16_t>(y);
      way.quad_at.push_back(q);
    }
  }
}

int waiting_hits(const Machine& screen, const SureDanger& danger, int place) {
  int hits = 0;
  for (const ShooterWay& w : danger.ways) {
    if (!w.shooter->in_zone(place)) continue;
    if (!never_hits_there(screen, danger, w, place)) return -1;
    ++hits;
  }
  return hits;
}

int hop_hits(const Machine& screen, const SureDanger& danger, const std::vector<int>& path, bool timed) {
  std::vector<int> key = path;
  key.push_back(timed ? 1 : 0);
  if (const auto known = danger.hops.find(key); known != danger.hops.end()) return known->second;
  int total = 0;
  // By group: what timing the hop to each moment of the group's round saves
  // against the worst moment.
  std::map<int, std::pair<int, std::vector<int>>> saved;  // its period, and by moment
  for (const ShooterWay& w : danger.ways) {
    bool touched = false;
    for (int p : path) touched = touched || w.shooter->in_zone(p);
    if (!touched) continue;
    std::vector<int> hits(w.places.size(), 0);
    int worst = 0;
    for (std::size_t j = static_cast<std::size_t>(w.first); j < w.places.size(); ++j) {
      hits[j] = shooter_hits(screen, danger, w, path, static_cast<int>(j), timed);
      worst = std::max(worst, hits[j]);
    }
    total += worst;
    if (!timed || w.group < 0 || w.period <= 0) continue;
    saved[w.group].first = w.period;
    std::vector<int>& group = saved[w.group].second;
    group.resize(static_cast<std::size_t>(w.period), 0);
    for (int phase = 0; phase < w.period; ++phase) {
      const int j = w.loop + (phase + w.phase_start) % w.period;
      group[static_cast<std::size_t>(phase)] += hits[static_cast<std::size_t>(j)] - worst;
    }
  }
  // Waiting on calm ground he can set off at any moment: groups whose
  // periods share no factor can each be at whichever moment of their round
  // he likes, all at once. The groups that save most first.
  std::vector<std::pair<int, int>> savings;  // what the best moment saves, the period
  for (const auto& [group, by_phase] : saved) {
    savings.push_back({*std::min_element(by_phase.second.begin(), by_phase.second.end()), by_phase.first});
  }
  std::sort(savings.begin(), savings.end());
  int best = 0;
  std::vector<int> timed_periods;
  for (const auto& [saving, period] : savings) {
    if (saving >= 0) break;
    bool apart = true;
    for (int other : timed_periods) apart = apart && std::gcd(other, period) == 1;
    if (!apart) continue;
    timed_periods.push_back(period);
    best += saving;
  }
  danger.hops.emplace(std::move(key), total + best);
  return total + best;
}

SureWalk walk_surely(const game::Game& g, int from, float health, const SureDanger& danger) {
  const game::GameState& st = g.state;
  const Machine& screen = g.services.machine();
  const ScreenReader read{screen};
  const auto calm = [&danger](int p) { return danger.calm[static_cast<std::size_t>(p)] != 0; };
  std::vector<char> on_a_card(WALK_PLACES, 0);
  for (int k = 1; k <= game::MAX_CARDS; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (st.card_x[kk] == 0 && st.card_y[kk] == 0) continue;
    const game::PixelBox square = game::card_erase_box(st.card_x[kk], st.card_y[kk]);
    for (int y = square.y1; y <= square.y2; ++y) {
      for (int x = square.x1; x <= square.x2; ++x) {
        if (in_playfield(x, y) && game::on_card(st, k, static_cast<float>(x), static_cast<float>(y)))
          on_a_card[static_cast<std::size_t>(place_of(x, y))] = 1;
      }
    }
  }
  // Where he stands may be a place to wait: once each shot in flight has hit
  // him or ended, no shot reaches him there, and his health comes back.
  bool waits = calm(from);
  if (!waits) {
    const int hits = waiting_hits(screen, danger, from);
    waits = hits >= 0 && health - static_cast<float>(hits) * game::SHOT_DAMAGE >= 0;
  }
  // Rests: where he stands, and the calm ground he is sure to come to alive,
  // where he has full health again and sets off when he likes. Each walk
  // goes from the rest that leaves the fewest places where a shot can hit
  // on the way; found again while the rests grow.
  std::vector<char> rest(WALK_PLACES, 0);
  rest[static_cast<std::size_t>(from)] = 1;
  // The calm grounds: places joined by steps on calm ground, each a whole.
  std::vector<int> ground(WALK_PLACES, -1);
  std::vector<std::vector<int>> grounds;
  for (int p = 0; p < WALK_PLACES; ++p) {
    if (!calm(p) || ground[static_cast<std::size_t>(p)] >= 0) continue;
    const int id = static_cast<int>(grounds.size());
    std::vector<int> places{p};
    ground[static_cast<std::size_t>(p)] = id;
    for (std::size_t next = 0; next < places.size(); ++next) {
      for (int dir = 1; dir <= 4; ++dir) {
        const int n = step_from(read, places[next], dir).to;
        if (n < 0 || !calm(n) || ground[static_cast<std::size_t>(n)] >= 0) continue;
        ground[static_cast<std::size_t>(n)] = id;
        places.push_back(n);
      }
    }
    grounds.push_back(std::move(places));
  }
  // Calm ground joined to where he stands needs no walk.
  if (waits && calm(from)) {
    for (int p : grounds[static_cast<std::size_t>(ground[static_cast<std::size_t>(from)])])
      rest[static_cast<std::size_t>(p)] = 1;
  }
  std::vector<int> cost(WALK_PLACES), parent(WALK_PLACES);
  std::vector<char> done(WALK_PLACES);
  std::vector<int> exits;
  std::vector<TerminalTouch> touches;
  std::vector<std::pair<int, int>> card_places;  // card, place
  std::vector<int> calm_reached;
  constexpr float UNKNOWN = -1000;
  std::vector<float> sure(WALK_PLACES, UNKNOWN);
  const auto hop_start = [&](int v) {
    int a = parent[static_cast<std::size_t>(v)];
    while (rest[static_cast<std::size_t>(a)] == 0) a = parent[static_cast<std::size_t>(a)];
    return a;
  };
  // The least health he is sure to have at a place, by the walk there:
  // full at a rest, else what the hop from the rest before leaves; below
  // 0: not sure.
  const auto health_at = [&](int v) {
    std::vector<int> chain;
    for (int x = v; sure[static_cast<std::size_t>(x)] == UNKNOWN;) {
      chain.push_back(x);
      if (x == from || rest[static_cast<std::size_t>(x)] != 0) break;
      x = hop_start(x);
    }
    for (auto u = chain.rbegin(); u != chain.rend(); ++u) {
      float& here = sure[static_cast<std::size_t>(*u)];
      if (*u == from) {
        here = waits ? game::FULL_HEALTH : health;
        continue;
      }
      if (rest[static_cast<std::size_t>(*u)] != 0) {
        here = game::FULL_HEALTH;
        continue;
      }
      const int a = hop_start(*u);
      const float before = sure[static_cast<std::size_t>(a)];
      if (before < 0) {
        here = -1;
        continue;
      }
      std::vector<int> path;
      bool all_calm = calm(a);
      for (int x = *u; x != a; x = parent[static_cast<std::size_t>(x)]) {
        path.push_back(x);
        all_calm = all_calm && calm(x);
      }
      path.push_back(a);
      std::reverse(path.begin(), path.end());
      const bool timed = a == from ? waits : true;
      const int hits = all_calm ? 0 : hop_hits(screen, danger, path, timed);
      const float left = before - static_cast<float>(hits) * game::SHOT_DAMAGE;
      here = left < 0 ? -1 : calm(*u) ? game::FULL_HEALTH : left;
    }
    return sure[static_cast<std::size_t>(v)];
  };
  const auto search = [&]() {
    std::fill(cost.begin(), cost.end(), std::numeric_limits<int>::max());
    std::fill(parent.begin(), parent.end(), -1);
    std::fill(done.begin(), done.end(), 0);
    std::fill(sure.begin(), sure.end(), UNKNOWN);
    exits.clear();
    touches.clear();
    card_places.clear();
    calm_reached.clear();
    std::deque<int> queue;
    for (int p = 0; p < WALK_PLACES; ++p) {
      if (rest[static_cast<std::size_t>(p)] == 0) continue;
      cost[static_cast<std::size_t>(p)] = 0;
      queue.push_back(p);
    }
    while (!queue.empty()) {
      const int p = queue.front();
      queue.pop_front();
      if (done[static_cast<std::size_t>(p)] != 0) continue;
      done[static_cast<std::size_t>(p)] = 1;
      if (calm(p) && rest[static_cast<std::size_t>(p)] == 0) calm_reached.push_back(p);
      bool stepped = false;
      for (int dir = 1; dir <= 4; ++dir) {
        const Step step = step_from(read, p, dir);
        if (step.refused) continue;
        if (step.met.colour == game::COLOUR_EXIT) {
          exits.push_back(p);
        } else if (step.met.colour == game::COLOUR_TERMINAL) {
          const int t = game::terminal_touched(st, step.met.x, step.met.y, static_cast<float>(dir));
          if (t >= 1 && t <= game::MAX_TERMINALS) touches.push_back({t, p, dir, 0});
        }
        if (step.met.colour != 0) continue;
        stepped = true;
        const int n = step.to;
        if (n < 0 || done[static_cast<std::size_t>(n)] != 0 || rest[static_cast<std::size_t>(n)] != 0) continue;
        const int c = cost[static_cast<std::size_t>(p)] + (calm(n) ? 0 : 1);
        if (c >= cost[static_cast<std::size_t>(n)]) continue;
        cost[static_cast<std::size_t>(n)] = c;
        parent[static_cast<std::size_t>(n)] = p;
        if (calm(n)) queue.push_front(n);
        else queue.push_back(n);
      }
      if (stepped && on_a_card[static_cast<std::size_t>(p)] != 0) {
        for (int k = 1; k <= game::MAX_CARDS; ++k) {
          if (game::on_card(st, k, static_cast<float>(place_x(p)), static_cast<float>(place_y(p))))
            card_places.push_back({k, p});
        }
      }
    }
  };
  for (bool grown = true; grown;) {
    search();
    // Calm ground he is sure to come to alive is a rest, all of it: walked
    // from again. Each is tried from the few places nearest.
    grown = false;
    std::map<int, std::vector<int>> entered;
    for (int p : calm_reached) entered[ground[static_cast<std::size_t>(p)]].push_back(p);
    for (auto& [id, places] : entered) {
      std::sort(places.begin(), places.end(), [&cost](int a, int b) {
        return cost[static_cast<std::size_t>(a)] != cost[static_cast<std::size_t>(b)]
                   ? cost[static_cast<std::size_t>(a)] < cost[static_cast<std::size_t>(b)]
                   : a < b;
      });
      bool reached = false;
      for (std::size_t i = 0; i < places.size() && i < 4 && !reached; ++i) reached = health_at(places[i]) >= 0;
      if (!reached) continue;
      for (int p : grounds[static_cast<std::size_t>(id)]) rest[static_cast<std::size_t>(p)] = 1;
      grown = true;
    }
  }

  const auto goals = [&]() {
    // Each goal from the few places nearest it by that count.
    constexpr std::size_t TRIED = 4;
    const auto by_cost = [&cost](int a, int b) {
      return cost[static_cast<std::size_t>(a)] != cost[static_cast<std::size_t>(b)]
                 ? cost[static_cast<std::size_t>(a)] < cost[static_cast<std::size_t>(b)]
                 : a < b;
    };
    SureWalk w;
    std::sort(exits.begin(), exits.end(), by_cost);
    exits.erase(std::unique(exits.begin(), exits.end()), exits.end());
    w.exit_health = -1;
    for (std::size_t i = 0; i < exits.size() && i < TRIED && w.exit_health < 0; ++i)
      w.exit_health = health_at(exits[i]);
    w.exit = w.exit_health >= 0;
    std::map<int, std::vector<int>> card_at;
    for (const auto& [k, p] : card_places) card_at[k].push_back(p);
    for (auto& [k, places] : card_at) {
      std::sort(places.begin(), places.end(), by_cost);
      for (std::size_t i = 0; i < places.size() && i < TRIED; ++i) {
        const float h = health_at(places[i]);
        if (h < 0) continue;
        w.cards.push_back({k, places[i], h});
        break;
      }
    }
    std::map<int, std::vector<TerminalTouch>> touched;
    for (const TerminalTouch& t : touches) touched[t.terminal].push_back(t);
    for (auto& [t, list] : touched) {
      std::sort(list.begin(), list.end(),
                [&](const TerminalTouch& a, const TerminalTouch& b) { return by_cost(a.place, b.place); });
      for (std::size_t i = 0; i < list.size() && i < TRIED; ++i) {
        const float h = health_at(list[i].place);
        if (h < 0) continue;
        w.touches.push_back({t, list[i].place, list[i].direction, h});
        break;
      }
    }
    return w;
  };
  SureWalk w = goals();
  if (waits) return w;
  // Not a place to wait: the walks from the rests found may do better
  // than setting off at once, at no chosen moment.
  rest[static_cast<std::size_t>(from)] = 0;
  search();
  const SureWalk later = goals();
  if (later.exit && (!w.exit || later.exit_health > w.exit_health)) {
    w.exit = true;
    w.exit_health = later.exit_health;
  }
  for (const SureWalk::Card& c : later.cards) {
    const auto known =
        std::find_if(w.cards.begin(), w.cards.end(), [&c](const SureWalk::Card& k) { return k.card == c.card; });
    if (known == w.cards.end()) w.cards.push_back(c);
    else if (c.health > known->health) *known = c;
  }
  for (const TerminalTouch& t : later.touches) {
    const auto known = std::find_if(w.touches.begin(), w.touches.end(),
                                    [&t](const TerminalTouch& k) { return k.terminal == t.terminal; });
    if (known == w.touches.end()) w.touches.push_back(t);
    else if (t.health > known->health) *known = t;
  }
  return w;
}

}  // namespace vortan::levels
