// The states a player can make on a level: the cards taken, the fields, the
// cannons and quads as the terminals left them (moving, or stopped at one of
// the stops of stop_places.hpp), and where the player stands with how much
// health he is sure to have. Each card taken and each terminal used is a
// move; a death puts the player back at the start with full health, and is
// a move only where something can kill him: where he can walk alive into a
// force field, or stand where a shot can hit. Two states alike in all of
// these are one: the screen they show blocks the same steps and the same
// shots fly, so the player can do the same from both, now and after
// anything he does next. Each state's screen is made by playing its moves
// on a copy of the loaded level with the game's own operations (the card
// pick-up's erase, switch_links) and walked with the game's own mover, under
// the hazards' shots as threats.hpp bounds them.
#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include <cmath>
#include <memory>

#include "game/assets/hazard_boxes.hpp"
#include "game/hazards/damage.hpp"
#include "game/player/cards.hpp"
#include "game/player/terminals.hpp"
#include "levelcheck/hazard_travel.hpp"
#include "levelcheck/level_rules.hpp"
#include "levelcheck/player_walk.hpp"
#include "levelcheck/stop_places.hpp"
#include "levelcheck/sure_walk.hpp"
#include "levelcheck/threats.hpp"

namespace vortan::levels {

namespace {

// The most states looked at; a level that can make more is too large to
// prove.
constexpr std::size_t MAX_STATES = 20000;
// A terminal shows a message for two seconds, which holds health back: at
// most two points, and one more for the second under way.
constexpr float MESSAGE_COST = 3;
constexpr float HEALTH_STEP = 10;

struct Stop {
  bool cannon = true;
  int index = 0;
  int x = 0, y = 0;
};

struct Move {
  enum class Kind { CARD, TERMINAL, DEATH } kind = Kind::DEATH;
  int number = 0;           // the card taken or the terminal used
  std::vector<Stop> stops;  // where the hazards the terminal stops stand
};

// What the terminals made of each hazard they switch: a stop (0 and up), or
// on the move: MOVING_ROUND on the repeating part of its way, or
// moving_from(i) before it, at place i of its way.
constexpr int MOVING_ROUND = -1;
int moving_from(int place) { return place < 0 ? MOVING_ROUND : -2 - place; }
int from_of(int moving) { return moving == MOVING_ROUND ? -1 : -2 - moving; }

struct State {
  std::vector<Move> moves;
  std::vector<int> hazards;          // by hazard of the search: a stop or a moving_from
  int entry = 0;                     // where the player stands after the last move
  float health = game::FULL_HEALTH;  // the least he is sure to have there
  int parent = -1;
  bool exit = false;        // the exit is reached from this state
  bool at_home = true;      // the player reaches the start's place
  bool can_die = false;     // something in reach can kill him
  bool sure_death = false;  // he can die whenever he wants (walking into a field)
  std::vector<TerminalTouch> touches;
  std::vector<int> cards, card_places;
  std::vector<float> card_health;
  // What walks he is sure to survive reach, every hit counted: from where
  // he stands with the least health he is sure to have there.
  float sure_health = game::FULL_HEALTH;
  int sure_tens = 0;  // that health as the walks count it
  bool sure_exit = false;
  SureWalk sure;
};

struct Child {
  int state = 0;
  bool by_death = false;
  bool sure = false;  // by a walk he is sure to survive
};

// Where the player may stand after a move: his health by the walk that
// spares him most (sure fire counted), and whether a walk he is sure to
// survive takes him there, with the health it leaves.
struct Entry {
  int place = 0;
  float health = 0;
  bool sure = false;
  float sure_health = 0;
};

std::string describe(const Move& m) {
  if (m.kind == Move::Kind::DEATH) return "a death";
  if (m.kind == Move::Kind::CARD) return "card " + std::to_string(m.number);
  std::string text = "terminal " + std::to_string(m.number);
  for (std::size_t i = 0; i < m.stops.size(); ++i) {
    const Stop& s = m.stops[i];
    text += (i == 0 ? " (stopping " : ", ");
    text += (s.cannon ? "cannon " : "quad cannon ") + std::to_string(s.index) + " at " + place_text(s.x, s.y);
  }
  if (!m.stops.empty()) text += ")";
  return text;
}

std::string describe(const std::vector<Move>& moves) {
  std::string text;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (i > 0) text += i + 1 == moves.size() ? " and " : ", ";
    text += describe(moves[i]);
  }
  return text;
}

int cards_mask(const game::GameState& st) {
  int mask = 0;
  for (int k = 1; k <= game::MAX_CARDS; ++k) {
    if (st.card_held[static_cast<std::size_t>(k)] != 0) mask |= 1 << k;
  }
  return mask;
}

int fields_mask(const game::GameState& st) {
  int mask = 0;
  for (int f = 1; f <= st.force_field_count && f <= game::MAX_FORCE_FIELDS; ++f) {
    if (st.force_fields[static_cast<std::size_t>(f)].on == 1) mask |= 1 << f;
  }
  return mask;
}

class StateSearch {
 public:
  StateSearch(const LoadedLevel& level, Services& scratch, bool every_hit)
      : level_(level), scratch_(scratch), every_hit_(every_hit), hazards_(find_hazard_stops(level.game, scratch)) {}

  void run();

  std::vector<State> states;
  std::vector<std::vector<Child>> children;
  bool card_reached[game::MAX_CARDS + 1] = {};
  bool terminal_reached[game::MAX_TERMINALS + 1] = {};
  bool terminal_with_card[game::MAX_TERMINALS + 1] = {};
  bool exit_reached = false;
  bool too_many = false;

 private:
  // The level after the moves, on the scratch services.
  game::Game replay(const std::vector<Move>& moves);
  // The screen a state shows: the cards, the fields and where the stopped
  // hazards stand.
  std::vector<int> screen_of(const game::GameState& st, const std::vector<int>& hazards) const;
  // The region of the screen that holds the place, walked once per screen.
  const Walk& region_of(const std::vector<int>& screen, const game::Game& g, int place);
  // Where the player gets alive from the place with the health, under the
  // shots of the hazards as they are.
  const Walk& walk_of(const std::vector<int>& screen, const std::vector<int>& hazards, const game::Game& g, int place,
                      float health, bool& alive_walk, std::pair<int, int>& entry_key);
  // The entry an alive walk starts from and the health it counts on: on
  // calm ground, the ground and full health.
  std::pair<int, int> calm_entry(const std::vector<int>& screen, const game::Game& g, const DangerMap& fire, int place,
                                 float health);
  // Where a shot may hit him, with the hazards as they are.
  const DangerMap& danger_of(const std::vector<int>& hazards);
  // The shots he is sure to take, with the cards as they lie.
  const DangerMap& sure_fire_of(const game::Game& g);
  // True when something in the walk's reach may kill him.
  bool may_die(const Walk& walk, const std::vector<int>& hazards);
  // Every shot of the hazards as they are, with where each hazard goes.
  const SureDanger& sure_danger_of(const std::vector<int>& hazards);
  // The walks he is sure to survive from the place with the health; the
  // entry and health that name them.
  const SureWalk& sure_walk_of(const std::vector<int>& key_screen, const std::vector<int>& hazards, const game::Game& g,
                               int place, float health, std::pair<int, int>& entry_key);
  // Adds the state, unless one like it is known; its number either way.
  int add(State s, const game::Game& g);
  void set_sure(State& s, const SureWalk& sure, const game::Game& g);
  std::vector<int> again_;  // states come to with more health: expanded again
  void expand(int index);
  // Each way of using terminal t: the hazards it switches, where those it
  // stops come to stand, and what the search keeps of each hazard after.
  struct Use {
    std::vector<Stop> stops;
    std::vector<int> hazards;
  };
  std::vector<Use> uses_of(const game::GameState& st, const std::vector<int>& hazards, int t) const;

  const LoadedLevel& level_;
  Services& scratch_;
  bool every_hit_;  // the walks he is sure to survive are looked for too
  const SureWalk no_sure_;
  std::vector<HazardStops> hazards_;
  Threats threats_{level_.game, level_.records, level_.pictures};
  std::vector<const Shooter*> lasting_;   // the shooters of the hazards no terminal switches
  std::vector<ShooterWay> lasting_ways_;  // and where their hazards go
  std::map<std::vector<int>, std::unique_ptr<SureDanger>> sure_dangers_;
  std::map<std::tuple<std::vector<int>, int, int>, std::unique_ptr<SureWalk>> sure_walks_;
  std::map<std::vector<int>, std::vector<int>> sure_calm_;  // by screen: the calm ground of each place
  std::map<std::vector<int>, std::unique_ptr<DangerMap>> dangers_;
  std::vector<std::pair<bool, int>> standing_;            // the hazards that stand for good
  std::vector<std::uint8_t> fire_pixels_;                 // see sure_fire()
  std::map<int, std::unique_ptr<DangerMap>> sure_fires_;  // by the cards taken
  std::map<std::tuple<std::vector<int>, int, int>, std::unique_ptr<Walk>> alive_walks_;
  std::map<std::vector<int>, std::vector<int>> calm_grounds_;  // by screen: the calm ground of each place
  int start_ = 0;
  std::map<std::vector<int>, int> known_;
  struct Region {
    bool clear = true;  // walked from a place the player stands clear on
    int from = 0;
    Walk walk;
  };
  std::map<std::vector<int>, std::deque<Region>> regions_;  // a deque keeps the walks in place
};

game::Game StateSearch::replay(const std::vector<Move>& moves) {
  game::Game g{scratch_, level_.game.build, level_.game.state};
  scratch_.machine().pixels = level_.game.services.machine().pixels;
  g.state.sound_on = 0;
  for (const Move& m : moves) {
    game::GameState& st = g.state;
    if (m.kind == Move::Kind::DEATH) continue;
    if (m.kind == Move::Kind::CARD) {
      // The pick-up's own erase and bookkeeping.
      game::take_card(g, m.number);
      continue;
    }
    for (const Stop& s : m.stops) {
      if (s.cannon) {
        st.cannons[static_cast<std::size_t>(s.index)].x = static_cast<std::int16_t>(s.x);
        st.cannons[static_cast<std::size_t>(s.index)].y = static_cast<std::int16_t>(s.y);
      } else {
        st.quad_cannons[static_cast<std::size_t>(s.index)].x = static_cast<std::int16_t>(s.x);
        st.quad_cannons[static_cast<std::size_t>(s.index)].y = static_cast<std::int16_t>(s.y);
      }
    }
    game::switch_links(g, m.number);
  }
  return g;
}

std::vector<int> StateSearch::screen_of(const game::GameState& st, const std::vector<int>& hazards) const {
  std::vector<int> screen{cards_mask(st), fields_mask(st)};
  for (int h : hazards) screen.push_back(h < 0 ? MOVING_ROUND : h);
  return screen;
}

const Walk& StateSearch::region_of(const std::vector<int>& screen, const game::Game& g, int place) {
  // A walk from a clear place holds every place that reaches it; one from
  // a place the player stands on only because something was drawn over it
  // is its own. Cards block no step: the walk is the same whichever are
  // taken, and names every card of the level it passes (add() keeps those
  // still lying).
  std::vector<int> steps = screen;
  steps[0] = 0;
  std::deque<Region>& regions = regions_[steps];
  for (const Region& r : regions) {
    if (r.walk.reached[static_cast<std::size_t>(place)] && (r.clear || r.from == place)) return r.walk;
  }
  game::Game every_card{g.services, g.build, g.state};
  every_card.state.card_x = level_.game.state.card_x;
  every_card.state.card_y = level_.game.state.card_y;
  regions.push_back({stands_clear(g.services.machine(), place), place, walk_from(every_card, place)});
  return regions.back().walk;
}

std::vector<StateSearch::Use> StateSearch::uses_of(const game::GameState& st, const std::vector<int>& hazards,
                                                   int t) const {
  const auto tt = static_cast<std::size_t>(t);
  // Each hazard linked an odd number of times switches.
  std::vector<int> times(hazards_.size(), 0);
  auto count = [&](bool cannon, float link) {
    for (std::size_t h = 0; h < hazards_.size(); ++h) {
      if (hazards_[h].cannon == cannon && hazards_[h].index == round_to_int(link)) ++times[h];
    }
  };
  for (int j = 1; j <= st.term_cannon_count[tt] && j <= game::MAX_TERMINAL_CANNON_LINKS; ++j) {
    count(true, st.term_cannon_link[tt][static_cast<std::size_t>(j)]);
  }
  for (int j = 1; j <= st.term_quad_count[tt] && j <= game::MAX_TERMINAL_QUAD_LINKS; ++j) {
    count(false, st.term_quad_link[tt][static_cast<std::size_t>(j)]);
  }
  std::vector<Use> uses{{{}, hazards}};
  for (std::size_t h = 0; h < hazards_.size(); ++h) {
    if (times[h] % 2 == 0) continue;
    const HazardStops& hazard = hazards_[h];
    if (hazards[h] >= 0) {
      // A stopped hazard starts again from where it stands.
      for (Use& use : uses) use.hazards[h] = moving_from(hazard.from_after(hazards[h]));
      continue;
    }
    // A moving one stops at any of the stops still ahead of it.
    std::vector<Use> grown;
    for (int stop : hazard.stops_from(from_of(hazards[h]))) {
      const auto [x, y] = hazard.place(stop);
      for (const Use& use : uses) {
        grown.push_back(use);
        grown.back().stops.push_back({hazard.cannon, hazard.index, x, y});
        grown.back().hazards[h] = stop;
      }
    }
    uses = std::move(grown);
  }
  return uses;
}

const DangerMap& StateSearch::danger_of(const std::vector<int>& hazards) {
  std::unique_ptr<DangerMap>& known = dangers_[hazards];
  if (known) return *known;
  std::vector<const Shooter*> shooters = lasting_;
  for (std::size_t h = 0; h < hazards_.size(); ++h) {
    const HazardStops& hazard = hazards_[h];
    const int v = hazards[h];
    std::vector<std::pair<int, int>> places;
    if (v >= 0) {
      // Stopped: anywhere its stop stands for, inside its guard box.
      for (std::size_t i = 0; i < hazard.stop_of.size(); ++i) {
        if (hazard.stop_of[i] == v) places.push_back(hazard.run.places[i]);
      }
    } else {
      const int from = from_of(v) < 0 ? hazard.run.cycle_start : from_of(v);
      places.assign(hazard.run.places.begin() +
                        std::min<std::ptrdiff_t>(from, static_cast<std::ptrdiff_t>(hazard.run.places.size())),
                    hazard.run.places.end());
    }
    for (const Shooter& s : threats_.of(hazard.cannon, hazard.index, places, v >= 0)) shooters.push_back(&s);
  }
  known = std::make_unique<DangerMap>(shooters);
  return *known;
}

const DangerMap& StateSearch::sure_fire_of(const game::Game& g) {
  std::unique_ptr<DangerMap>& known = sure_fires_[cards_mask(g.state)];
  if (!known) known = std::make_unique<DangerMap>(sure_fire(g, standing_, fire_pixels_));
  return *known;
}

const Walk& StateSearch::walk_of(const std::vector<int>& screen, const std::vector<int>& hazards, const game::Game& g,
                                 int place, float health, bool& alive_walk, std::pair<int, int>& entry_key) {
  alive_walk = false;
  const Walk* walk = &region_of(screen, g, place);
  const DangerMap& fire = sure_fire_of(g);
  bool met = false;
  for (int p = 0; p < WALK_PLACES && fire.any && !met; ++p) {
    met = walk->reached[static_cast<std::size_t>(p)] && fire.cost[static_cast<std::size_t>(p)] > 0;
  }
  if (met) {
    // Sure shots somewhere in the region: the walk counts health.
    alive_walk = true;
    std::vector<int> key_screen = screen;
    key_screen.insert(key_screen.end(), hazards.begin(), hazards.end());
    const auto [from, most] = calm_entry(key_screen, g, fire, place, health);
    std::unique_ptr<Walk>& known = alive_walks_[std::make_tuple(std::move(key_screen), from, most)];
    if (!known) known = std::make_unique<Walk>(walk_alive(g, from, static_cast<float>(most), fire));
    walk = known.get();
    entry_key = {from, most};
  }
  return *walk;
}

std::pair<int, int> StateSearch::calm_entry(const std::vector<int>& screen, const game::Game& g, const DangerMap& fire,
                                            int place, float health) {
  // Where no sure shot reaches, he can wait for full health, and walk to
  // any place of the calm ground around without a hit: those places are
  // one entry, named by the lowest.
  if (fire.cost[static_cast<std::size_t>(place)] > 0) {
    // Health counted up to a whole ten: what is refused needs every walk
    // to die, and states that differ by a few points are one.
    const float tens = std::ceil(std::max(health, 0.0f) / HEALTH_STEP) * HEALTH_STEP;
    return {place, static_cast<int>(std::min(tens, game::FULL_HEALTH))};
  }
  std::vector<int>& calm = calm_grounds_[screen];
  if (calm.empty()) calm.assign(WALK_PLACES, -1);
  if (calm[static_cast<std::size_t>(place)] < 0) {
    const ScreenReader read{g.services.machine()};
    std::vector<int> ground{place};
    calm[static_cast<std::size_t>(place)] = place;
    int lowest = place;
    for (std::size_t next = 0; next < ground.size(); ++next) {
      for (int dir = 1; dir <= 4; ++dir) {
        const int n = step_from(read, ground[next], dir).to;
        if (n < 0) continue;
        if (calm[static_cast<std::size_t>(n)] >= 0 || fire.cost[static_cast<std::size_t>(n)] > 0) continue;
        calm[static_cast<std::size_t>(n)] = place;
        lowest = std::min(lowest, n);
        ground.push_back(n);
      }
    }
    for (int p : ground) calm[static_cast<std::size_t>(p)] = lowest;
  }
  return {calm[static_cast<std::size_t>(place)], static_cast<int>(game::FULL_HEALTH)};
}

bool StateSearch::may_die(const Walk& walk, const std::vector<int>& hazards) {
  if (walk.field || walk.lethal) return true;
  const DangerMap& danger = danger_of(hazards);
  for (int p = 0; p < WALK_PLACES && danger.any; ++p) {
    if (walk.reached[static_cast<std::size_t>(p)] && danger.zones[static_cast<std::size_t>(p)] != 0) return true;
  }
  return false;
}

const SureDanger& StateSearch::sure_danger_of(const std::vector<int>& hazards) {
  std::unique_ptr<SureDanger>& known = sure_dangers_[hazards];
  if (known) return *known;
  known = std::make_unique<SureDanger>();
  SureDanger& d = *known;
  d.ways = lasting_ways_;
  d.pixels = fire_pixels_;
  const game::GameState& st = level_.game.state;
  const auto mark = [&d](const game::PixelBox& box, std::uint8_t kind, bool outline) {
    for (int y = std::max(box.y1, 0); y <= std::min(box.y2, SCREEN_HEIGHT - 1); ++y) {
      for (int x = std::max(box.x1, 0); x <= std::min(box.x2, SCREEN_WIDTH - 1); ++x) {
        if (!outline || x == box.x1 || x == box.x2 || y == box.y1 || y == box.y2)
          d.pixels[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = kind;
      }
    }
  };
  // A card may be taken on the way: it may stop a shot, or not.
  for (int k = 1; k <= game::MAX_CARDS; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (st.card_x[kk] != 0 || st.card_y[kk] != 0) mark(game::card_erase_box(st.card_x[kk], st.card_y[kk]), 1, false);
  }
  for (std::size_t h = 0; h < hazards_.size(); ++h) {
    const HazardStops& hazard = hazards_[h];
    const int v = hazards[h];
    ShooterWay way;
    std::vector<std::pair<int, int>> places;
    const std::vector<std::pair<int, int>>& run = hazard.run.places;
    if (v >= 0) {
      // Stopped at any place its stop stands for, inside its guard box, which
      // stops every shot.
      for (std::size_t i = 0; i < hazard.stop_of.size(); ++i) {
        if (hazard.stop_of[i] != v) continue;
        places.push_back(run[i]);
        const auto [x, y] = run[i];
        mark(hazard.cannon ? game::cannon_guard_box(st.cannons[static_cast<std::size_t>(hazard.index)], x, y)
                           : game::quad_guard_box(x, y),
             0, true);
      }
      way.places = places;
    } else {
      const int from = from_of(v) < 0 ? hazard.run.cycle_start : from_of(v);
      places.assign(run.begin() + std::min<std::ptrdiff_t>(from, static_cast<std::ptrdiff_t>(run.size())), run.end());
      way.places.assign(run.begin(), run.end() - (run.empty() ? 0 : 1));
      way.standing = false;
      way.loop = hazard.run.cycle_start;
      way.first = std::min(from, static_cast<int>(way.places.size()) - 1);
      // Started by a terminal: the player times a walk to it alone.
      way.group = static_cast<int>(1000 + h);
      way.period = static_cast<int>(way.places.size()) - way.loop;
    }
    if (way.places.empty()) continue;
    for (const Shooter& shooter : threats_.of(hazard.cannon, hazard.index, places, v >= 0)) {
      way.shooter = &shooter;
      fill_records(way, st);
      d.ways.push_back(way);
    }
  }
  d.lines.assign(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
  d.calm.assign(WALK_PLACES, 1);
  for (const ShooterWay& w : d.ways) {
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
      if (w.shooter->lines[i] != 0 && d.lines[i] < 255) ++d.lines[i];
    }
    for (int p = 0; p < WALK_PLACES; ++p) {
      if (w.shooter->in_zone(p)) d.calm[static_cast<std::size_t>(p)] = 0;
    }
  }
  return d;
}

const SureWalk& StateSearch::sure_walk_of(const std::vector<int>& key_screen, const std::vector<int>& hazards,
                                          const game::Game& g, int place, float health,
                                          std::pair<int, int>& entry_key) {
  const SureDanger& danger = sure_danger_of(hazards);
  int from = place;
  int most = static_cast<int>(std::floor(std::max(health, 0.0f) / HEALTH_STEP) * HEALTH_STEP);
  if (danger.calm[static_cast<std::size_t>(place)] != 0) {
    // On calm ground he waits for full health; every place of the calm
    // ground around is one entry, named by the lowest.
    most = static_cast<int>(game::FULL_HEALTH);
    std::vector<int>& names = sure_calm_[key_screen];
    if (names.empty()) names.assign(WALK_PLACES, -1);
    if (names[static_cast<std::size_t>(place)] < 0) {
      const ScreenReader read{g.services.machine()};
      std::vector<int> ground{place};
      names[static_cast<std::size_t>(place)] = place;
      int lowest = place;
      for (std::size_t next = 0; next < ground.size(); ++next) {
        for (int dir = 1; dir <= 4; ++dir) {
          const int n = step_from(read, ground[next], dir).to;
          if (n < 0 || names[static_cast<std::size_t>(n)] >= 0 || danger.calm[static_cast<std::size_t>(n)] == 0)
            continue;
          names[static_cast<std::size_t>(n)] = place;
          lowest = std::min(lowest, n);
          ground.push_back(n);
        }
      }
      for (int p : ground) names[static_cast<std::size_t>(p)] = lowest;
    }
    from = names[static_cast<std::size_t>(place)];
  }
  entry_key = {from, most};
  std::unique_ptr<SureWalk>& known = sure_walks_[std::make_tuple(key_screen, from, most)];
  if (!known) known = std::make_unique<SureWalk>(walk_surely(g, from, static_cast<float>(most), danger));
  return *known;
}

void StateSearch::set_sure(State& s, const SureWalk& sure, const game::Game& g) {
  s.sure = sure;
  s.sure.cards.erase(std::remove_if(s.sure.cards.begin(), s.sure.cards.end(),
                                    [&g](const SureWalk::Card& c) {
                                      return g.state.card_held[static_cast<std::size_t>(c.card)] != 0;
                                    }),
                     s.sure.cards.end());
  s.sure_exit = sure.exit;
}

int StateSearch::add(State s, const game::Game& g) {
  std::vector<int> screen = screen_of(g.state, s.hazards);
  bool alive_walk = false;
  std::pair<int, int> entry_key;
  const Walk& region = walk_of(screen, s.hazards, g, s.entry, s.health, alive_walk, entry_key);
  std::vector<int> key = screen;
  key.insert(key.end(), s.hazards.begin(), s.hazards.end());
  if (alive_walk) {
    // Where he stands and his health decide what he reaches.
    key.insert(key.end(), {-2, entry_key.first, entry_key.second});
  } else {
    key.push_back(region.first);
    key.push_back(stands_clear(g.services.machine(), s.entry) ? -1 : s.entry);
  }
  std::pair<int, int> sure_key;
  const SureWalk* sure = &no_sure_;
  if (every_hit_) {
    std::vector<int> key_screen = screen;
    key_screen.insert(key_screen.end(), s.hazards.begin(), s.hazards.end());
    sure = &sure_walk_of(key_screen, s.hazards, g, s.entry, s.sure_health, sure_key);
    key.insert(key.end(), {-3, sure_key.first});
  }
  if (const auto found = known_.find(key); found != known_.end()) {
    // Come to with more health than before: what he is sure to reach from
    // there is looked at again.
    State& known = states[static_cast<std::size_t>(found->second)];
    if (sure_key.second > known.sure_tens) {
      known.sure_tens = sure_key.second;
      set_sure(known, *sure, g);
      again_.push_back(found->second);
    }
    return found->second;
  }
  if (states.size() >= MAX_STATES) {
    too_many = true;
    return -1;
  }
  s.exit = region.exit;
  s.at_home = region.reached[static_cast<std::size_t>(start_)];
  s.touches = region.touches;
  for (std::size_t i = 0; i < region.cards.size(); ++i) {
    const int k = region.cards[i];
    if (g.state.card_held[static_cast<std::size_t>(k)] != 0) continue;
    s.cards.push_back(k);
    s.card_places.push_back(region.card_places[i]);
    s.card_health.push_back(region.card_health[i]);
  }
  s.sure_tens = sure_key.second;
  set_sure(s, *sure, g);
  s.sure_death = region.field || region.lethal;
  s.can_die = may_die(region, s.hazards);
  for (int k : s.cards) card_reached[k] = true;
  exit_reached = exit_reached || s.exit;
  const int index = static_cast<int>(states.size());
  known_.emplace(std::move(key), index);
  states.push_back(std::move(s));
  children.emplace_back();
  return index;
}

void StateSearch::expand(int index) {
  const State here = states[static_cast<std::size_t>(index)];
  const game::Game g = replay(here.moves);
  struct Next {
    Move move;
    std::vector<int> hazards;
    std::vector<Entry> places;  // where the player may stand after the move
  };
  std::vector<Next> next;
  // A death, where something can kill him: back at the start with full
  // health, everything else as it was.
  if (here.can_die && !here.at_home) {
    next.push_back({{Move::Kind::DEATH, 0, {}}, here.hazards, {{start_, game::FULL_HEALTH, true, game::FULL_HEALTH}}});
  }
  // Each card in reach, taken where the walk takes it, and where a walk he
  // is sure to survive takes it.
  for (std::size_t i = 0; i < here.cards.size(); ++i) {
    const int k = here.cards[i];
    std::vector<Entry> places{{here.card_places[i], here.card_health[i], false, here.card_health[i]}};
    for (const SureWalk::Card& c : here.sure.cards) {
      if (c.card != k) continue;
      if (c.place == places[0].place) places[0] = {c.place, here.card_health[i], true, c.health};
      else places.push_back({c.place, here.card_health[i], true, c.health});
    }
    next.push_back({{Move::Kind::CARD, k, {}}, here.hazards, std::move(places)});
  }
  // Each terminal, and every place it is met from.
  std::map<int, std::vector<Entry>> met;
  for (const TerminalTouch& touch : here.touches)
    met[touch.terminal].push_back({touch.place, touch.health, false, touch.health});
  for (auto& [t, places] : met) {
    terminal_reached[t] = true;
    const int card = g.state.terminals[static_cast<std::size_t>(t)].card;
    if (card < 1 || card > game::MAX_CARDS || g.state.card_held[static_cast<std::size_t>(card)] == 0) continue;
    terminal_with_card[t] = true;
    // The best health at each place it is met from, less the message's.
    std::sort(places.begin(), places.end(), [](const Entry& a, const Entry& b) {
      return a.place != b.place ? a.place < b.place : a.health > b.health;
    });
    places.erase(
        std::unique(places.begin(), places.end(), [](const Entry& a, const Entry& b) { return a.place == b.place; }),
        places.end());
    for (Entry& p : places) {
      p.health -= MESSAGE_COST;
      p.sure_health = p.health;
    }
    // Where a walk he is sure to survive meets it (health coming back is
    // not counted there, so the message holds none back).
    for (const TerminalTouch& touch : here.sure.touches) {
      if (touch.terminal != t) continue;
      const auto at =
          std::find_if(places.begin(), places.end(), [&](const Entry& e) { return e.place == touch.place; });
      if (at != places.end()) {
        at->sure_health = at->sure ? std::max(at->sure_health, touch.health) : touch.health;
        at->sure = true;
      } else {
        places.push_back({touch.place, touch.health, true, touch.health});
      }
    }
    for (Use& use : uses_of(g.state, here.hazards, t)) {
      // Filled in place: a braced temporary sets off a false
      // -Wmaybe-uninitialized of GCC 12 at -O3.
      Next& use_next = next.emplace_back();
      use_next.move = {Move::Kind::TERMINAL, t, std::move(use.stops)};
      use_next.hazards = std::move(use.hazards);
      use_next.places = places;
    }
  }
  for (Next& n : next) {
    std::vector<Move> moves = here.moves;
    moves.push_back(std::move(n.move));
    const game::Game after = replay(moves);
    const std::vector<int> screen = screen_of(after.state, n.hazards);
    // The switch may cut the places the terminal is met from apart: one
    // state for each region they fall in.
    for (const Entry& e : n.places) {
      State child;
      child.moves = moves;
      child.hazards = n.hazards;
      child.entry = e.place;
      child.health = e.health;
      // Not sure to get there alive: judged with the most health he can
      // have there.
      child.sure_health = e.sure ? e.sure_health : e.health;
      child.parent = index;
      const int c = add(std::move(child), after);
      if (c < 0) return;
      std::vector<Child>& mine = children[static_cast<std::size_t>(index)];
      const bool by_death = moves.back().kind == Move::Kind::DEATH;
      if (c == index) continue;
      const auto known = std::find_if(mine.begin(), mine.end(), [c](const Child& x) { return x.state == c; });
      if (known == mine.end()) mine.push_back({c, by_death, e.sure});
      else known->sure = known->sure || e.sure;
    }
  }
}

void StateSearch::run() {
  const game::GameState& st = level_.game.state;
  start_ = place_of(round_to_int(st.start_x), round_to_int(st.start_y));
  State first;
  first.entry = start_;
  for (const HazardStops& h : hazards_) {
    const bool moving = h.cannon ? st.cannons[static_cast<std::size_t>(h.index)].moving != 0
                                 : st.quad_cannons[static_cast<std::size_t>(h.index)].moving != 0;
    first.hazards.push_back(moving              ? moving_from(h.run.cycle_start > 0 ? 0 : -1)
                            : h.stop_of.empty() ? 0
                                                : h.stop_of[0]);
  }
  // The hazards no terminal switches fire from wherever they go. Where
  // hazards travel or a terminal draws and clears a box, no shot is sure to
  // pass; the player's own picture at the start is not in the way.
  fire_pixels_.assign(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
  const auto mark = [this](const game::PixelBox& box, std::uint8_t kind) {
    for (int y = std::max(box.y1, 0); y <= std::min(box.y2, SCREEN_HEIGHT - 1); ++y) {
      for (int x = std::max(box.x1, 0); x <= std::min(box.x2, SCREEN_WIDTH - 1); ++x)
        fire_pixels_[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = kind;
    }
  };
  for (const ObjectPicture& p : level_.pictures) {
    if (p.name == "the player") {
      for (const Pixel& px : p.pixels) fire_pixels_[static_cast<std::size_t>(px.y * SCREEN_WIDTH + px.x)] = 2;
    }
  }
  for (const ObjectPicture& p : level_.pictures) {
    if (p.role != Role::IMAGE || p.hazard == 0) continue;
    const bool cannon = p.hazard > 0;
    const int index = cannon ? p.hazard : -p.hazard;
    if (!p.moving_hazard) {
      standing_.emplace_back(cannon, index);
      continue;
    }
    // Its image lies inside its erase box; its guard box may be drawn too.
    for (const auto& [x, y] : follow_hazard(level_.game, cannon, index, scratch_).places) {
      if (cannon) {
        const game::Cannon& c = st.cannons[static_cast<std::size_t>(index)];
        mark(game::cannon_erase_box(c, x, y), 1);
        mark(game::cannon_guard_box(c, x, y), 1);
      } else {
        mark(game::quad_erase_box(x, y), 1);
      }
    }
  }
  for (const ObjectPicture& p : level_.pictures) {
    if (p.role != Role::IMAGE || p.hazard == 0 || p.switched) continue;
    const bool cannon = p.hazard > 0;
    const int index = cannon ? p.hazard : -p.hazard;
    std::vector<std::pair<int, int>> places;
    ShooterWay way;
    if (p.moving_hazard) {
      const HazardRun run = follow_hazard(level_.game, cannon, index, scratch_);
      places = run.places;
      way.places.assign(places.begin(), places.end() - (places.empty() ? 0 : 1));
      way.standing = false;
      way.loop = run.cycle_start;
      // Hazards that no terminal switches go round in step from the start:
      // those of one period are one group.
      way.period = static_cast<int>(way.places.size()) - way.loop;
      way.group = way.period;
      way.phase_start = way.period > 0 ? (way.period - way.loop % way.period) % way.period : 0;
    } else if (cannon) {
      places = {{st.cannons[static_cast<std::size_t>(index)].x, st.cannons[static_cast<std::size_t>(index)].y}};
    } else {
      places = {
          {st.quad_cannons[static_cast<std::size_t>(index)].x, st.quad_cannons[static_cast<std::size_t>(index)].y}};
    }
    if (!p.moving_hazard) way.places = places;
    if (way.places.empty()) continue;
    for (const Shooter& s : threats_.of(cannon, index, places, !p.moving_hazard)) {
      lasting_.push_back(&s);
      way.shooter = &s;
      fill_records(way, st);
      lasting_ways_.push_back(way);
    }
  }
  // Where two hazards' shots may both be drawn, one may stop the other: no
  // shot is sure to pass there.
  std::vector<std::uint8_t> drawn(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
  const auto count_lines = [&drawn](const Shooter& shooter) {
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      if (shooter.lines[i] != 0 && drawn[i] < 2) ++drawn[i];
    }
  };
  for (const Shooter* shooter : lasting_) count_lines(*shooter);
  for (const HazardStops& h : hazards_) {
    for (const Shooter& shooter : threats_.of(h.cannon, h.index, h.run.places, false)) count_lines(shooter);
  }
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] >= 2) fire_pixels_[i] = 1;
  }
  const game::Game g = replay({});
  add(std::move(first), g);
  for (std::size_t i = 0; i < states.size() && !too_many; ++i) {
    expand(static_cast<int>(i));
    while (i + 1 == states.size() && !again_.empty() && !too_many) {
      const int j = again_.back();
      again_.pop_back();
      expand(j);
    }
  }
}

}  // namespace

int check_player_states(const LoadedLevel& level, Services& scratch, Problems& problems, bool every_hit) {
  const game::GameState& st = level.game.state;
  bool has_start = false, has_exit = false;
  int exit_record = 0;
  for (const LevelRecord& r : level.records.records) {
    has_start = has_start || r.kind == KIND_START;
    if (r.kind == KIND_EXIT && exit_record == 0) exit_record = r.number;
  }
  has_exit = exit_record != 0;
  if (!has_start || !in_playfield(round_to_int(st.start_x), round_to_int(st.start_y))) return 0;
  StateSearch search(level, scratch, every_hit);
  search.run();
  if (search.too_many) {
    problems.add(0, "the player can make more than " + std::to_string(MAX_STATES) +
                        " states of cards, switches and places: too many for the checker to prove the level");
    return static_cast<int>(search.states.size());
  }
  int cards = 0;
  for (const LevelRecord& r : level.records.records) {
    if (r.kind == KIND_CARD) ++cards;
  }
  // The states he is sure to come to alive: from the start, by walks he is
  // sure to survive (and deaths he can have at will).
  const std::size_t count = search.states.size();
  std::vector<char> sure_reached(count, 0);
  if (count > 0) sure_reached[0] = 1;
  for (std::size_t i = 0; i < count; ++i) {
    if (!sure_reached[i]) continue;
    for (const Child& c : search.children[i]) {
      if (c.sure && (!c.by_death || search.states[i].sure_death)) sure_reached[static_cast<std::size_t>(c.state)] = 1;
    }
  }
  bool card_sure[game::MAX_CARDS + 1] = {}, terminal_sure[game::MAX_TERMINALS + 1] = {};
  bool terminal_sure_with_card[game::MAX_TERMINALS + 1] = {};
  for (std::size_t i = 0; i < count; ++i) {
    if (!sure_reached[i]) continue;
    const State& s = search.states[i];
    for (const SureWalk::Card& c : s.sure.cards) card_sure[c.card] = true;
    for (const TerminalTouch& touch : s.sure.touches) {
      terminal_sure[touch.terminal] = true;
      const int card = st.terminals[static_cast<std::size_t>(touch.terminal)].card;
      for (const Move& m : s.moves) {
        if (m.kind == Move::Kind::CARD && m.number == card) terminal_sure_with_card[touch.terminal] = true;
      }
    }
  }
  const std::string unproven = ": on every way the checker tries, the shots may kill him";
  for (int k = 1; k <= cards && k <= game::MAX_CARDS; ++k) {
    const auto is_card = [](float kind) { return kind == KIND_CARD; };
    if (!search.card_reached[k]) {
      problems.add_for(is_card, k, "the player can never take this card alive, whatever it switches");
    } else if (every_hit && !card_sure[k]) {
      problems.add_for(is_card, k, "no walk the player is sure to survive takes this card" + unproven);
    }
  }
  for (int t = 1; t <= st.terminal_count && t <= game::MAX_TERMINALS; ++t) {
    const int card = st.terminals[static_cast<std::size_t>(t)].card;
    if (!search.terminal_reached[t]) {
      problems.add_for(is_terminal_kind, t, "the player can never reach this terminal alive, whatever it switches");
    } else if (!search.terminal_with_card[t] && card >= 1 && card <= cards) {
      problems.add_for(is_terminal_kind, t,
                       "the player never reaches this terminal holding card " + std::to_string(card));
    } else if (every_hit && !terminal_sure[t]) {
      problems.add_for(is_terminal_kind, t, "no walk the player is sure to survive reaches this terminal" + unproven);
    } else if (every_hit && !terminal_sure_with_card[t] && card >= 1 && card <= cards) {
      problems.add_for(is_terminal_kind, t,
                       "no walk the player is sure to survive reaches this terminal holding card " +
                           std::to_string(card) + unproven);
    }
  }
  const int searched = static_cast<int>(count);
  if (!has_exit) return searched;
  if (!search.exit_reached) {
    problems.add(exit_record, "the player can never reach the exit alive, whatever it switches");
    return searched;
  }
  // The states from which the exit can still be reached, working back from
  // those that reach it: by any walk (good), and by walks he is sure to
  // survive (sure).
  std::vector<char> good(count, 0), sure(count, 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = count; i-- > 0;) {
      // A death leads on only where he can have one whenever he wants.
      const State& s = search.states[i];
      bool reaches = s.exit, surely = s.sure_exit;
      for (const Child& c : search.children[i]) {
        if (c.by_death && !s.sure_death) continue;
        reaches = reaches || good[static_cast<std::size_t>(c.state)];
        surely = surely || (c.sure && sure[static_cast<std::size_t>(c.state)]);
      }
      if (reaches && !good[i]) {
        good[i] = 1;
        changed = true;
      }
      if (surely && !sure[i]) {
        sure[i] = 1;
        changed = true;
      }
    }
  }
  // The first state from which the exit is out of reach; else the first
  // from which no walk he is sure to survive leads to it.
  std::size_t first = 0;
  while (first < count && good[first]) ++first;
  const bool trapped = first < count;
  if (!trapped && !every_hit) return searched;
  if (!trapped) {
    first = 0;
    while (first < count && sure[first]) ++first;
  }
  if (!trapped && first == 0 && count > 0) {
    problems.add(exit_record, "no walk the player is sure to survive reaches the exit" + unproven);
    return searched;
  }
  for (std::size_t i = first; i < count; ++i) {
    const State& s = search.states[i];
    int record = exit_record;
    if (!s.moves.empty()) {
      // The record of the last card or terminal on the way there.
      for (auto m = s.moves.rbegin(); m != s.moves.rend() && record == exit_record; ++m) {
        if (m->kind == Move::Kind::DEATH) continue;
        for (const LevelRecord& r : level.records.records) {
          const bool kind = m->kind == Move::Kind::CARD ? r.kind == KIND_CARD : is_terminal_kind(r.kind);
          if (kind && r.object == m->number) record = r.number;
        }
      }
    }
    std::string tail;
    if (!trapped) {
      problems.add(record, "after " + describe(s.moves) +
                               ", no walk the player is sure to survive reaches the exit from where he stands, " +
                               place_text(place_x(s.entry), place_y(s.entry)) + unproven);
      break;
    }
    if (s.at_home) {
      tail = " (the player is back at the start)";
    } else {
      tail = " from where the player stands, ";
      tail += place_text(place_x(s.entry), place_y(s.entry));
      tail += s.sure_death ? ", not even after a death"
              : s.can_die  ? ", and no death he can count on there starts him again"
                           : ", and nothing there can kill him to start him again";
    }
    std::string message = "after ";
    message += describe(s.moves);
    message += ", the exit can no longer be reached";
    message += tail;
    problems.add(record, message);
    break;
  }
  return searched;
}

}  // namespace vortan::levels
