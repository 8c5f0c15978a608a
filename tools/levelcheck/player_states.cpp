// The states a player can make on a level: the cards taken, the fields, the
// cannons and quads as the terminals left them (moving, or stopped at one of
// the stops of stop_places.hpp), and the region of the screen the player
// stands in, with a death at any moment putting the player back at the
// start. Two states alike in all of these are one: the screen they show
// blocks the same steps, so the player can do the same from both, now and
// after anything it does next. Each state's screen is made by playing its
// moves on a copy of the loaded level with the game's own operations (the
// card pick-up's erase, switch_links) and walked with the game's own mover.
#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include "game/player/terminals.hpp"
#include "levelcheck/level_rules.hpp"
#include "levelcheck/player_walk.hpp"
#include "levelcheck/stop_places.hpp"

namespace vortan::levels {

namespace {

// The most states looked at; a level that can make more is too large to
// prove.
constexpr std::size_t MAX_STATES = 20000;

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
  std::vector<int> hazards;  // by hazard of the search: a stop or a moving_from
  int entry = 0;             // where the player stands after the last move
  int parent = -1;
  bool exit = false;    // the exit is reached from this state
  bool at_home = true;  // the player stands in the start's region
  std::vector<TerminalTouch> touches;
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
  StateSearch(const LoadedLevel& level, Services& scratch)
      : level_(level), scratch_(scratch), hazards_(find_hazard_stops(level.game, scratch)) {}

  void run();

  std::vector<State> states;
  std::vector<std::vector<int>> children;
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
  // Adds the state, unless one like it is known; its number either way.
  int add(State s, const game::Game& g);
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
  std::vector<HazardStops> hazards_;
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
      const auto k = static_cast<std::size_t>(m.number);
      scratch_.fill_box(st.card_x[k], st.card_y[k], st.card_x[k] + 6, st.card_y[k] + 6, 0);
      st.card_held[k] = 1;
      st.card_x[k] = 0;
      st.card_y[k] = 0;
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
  // is its own.
  std::deque<Region>& regions = regions_[screen];
  for (const Region& r : regions) {
    if (r.walk.reached[static_cast<std::size_t>(place)] && (r.clear || r.from == place)) return r.walk;
  }
  regions.push_back({stands_clear(g.services.machine(), place), place, walk_from(g, place)});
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

int StateSearch::add(State s, const game::Game& g) {
  // Taking a card changes nothing the player walks on and only adds what
  // it can do: the cards of the player's region are taken at once, and the
  // state with them stands for the states without (the exit is out of reach
  // from both or from neither).
  game::Game after = g;
  std::vector<int> screen = screen_of(after.state, s.hazards);
  const Walk* region = &region_of(screen, after, s.entry);
  while (!region->cards.empty()) {
    for (int k : region->cards) {
      card_reached[k] = true;
      s.moves.push_back({Move::Kind::CARD, k, {}});
    }
    after.state = replay(s.moves).state;
    screen = screen_of(after.state, s.hazards);
    region = &region_of(screen, after, s.entry);
  }
  std::vector<int> key = screen;
  key.insert(key.end(), s.hazards.begin(), s.hazards.end());
  key.push_back(region->first);
  key.push_back(stands_clear(after.services.machine(), s.entry) ? -1 : s.entry);
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  if (states.size() >= MAX_STATES) {
    too_many = true;
    return -1;
  }
  s.exit = region->exit;
  s.at_home = region->reached[static_cast<std::size_t>(start_)];
  s.touches = region->touches;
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
    std::vector<int> places;  // where the player may stand after the move
  };
  std::vector<Next> next;
  // A death at any moment: back at the start, everything else as it was.
  if (!here.at_home) next.push_back({{Move::Kind::DEATH, 0, {}}, here.hazards, {start_}});
  // Each terminal, and every place it is met from.
  std::map<int, std::vector<int>> met;
  for (const TerminalTouch& touch : here.touches) met[touch.terminal].push_back(touch.place);
  for (auto& [t, places] : met) {
    terminal_reached[t] = true;
    const int card = g.state.terminals[static_cast<std::size_t>(t)].card;
    if (card < 1 || card > game::MAX_CARDS || g.state.card_held[static_cast<std::size_t>(card)] == 0) continue;
    terminal_with_card[t] = true;
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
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
    std::vector<int> firsts;
    for (int place : n.places) {
      const Walk& region = region_of(screen, after, place);
      if (std::find(firsts.begin(), firsts.end(), region.first) != firsts.end()) continue;
      firsts.push_back(region.first);
      State child;
      child.moves = moves;
      child.hazards = n.hazards;
      child.entry = place;
      child.parent = index;
      const int c = add(std::move(child), after);
      if (c < 0) return;
      std::vector<int>& mine = children[static_cast<std::size_t>(index)];
      if (c != index && std::find(mine.begin(), mine.end(), c) == mine.end()) mine.push_back(c);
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
  const game::Game g = replay({});
  add(std::move(first), g);
  for (std::size_t i = 0; i < states.size() && !too_many; ++i) expand(static_cast<int>(i));
}

}  // namespace

void check_player_states(const LoadedLevel& level, Services& scratch, Problems& problems) {
  const game::GameState& st = level.game.state;
  bool has_start = false, has_exit = false;
  int exit_record = 0;
  for (const LevelRecord& r : level.records.records) {
    has_start = has_start || r.kind == KIND_START;
    if (r.kind == KIND_EXIT && exit_record == 0) exit_record = r.number;
  }
  has_exit = exit_record != 0;
  if (!has_start || !in_playfield(round_to_int(st.start_x), round_to_int(st.start_y))) return;
  StateSearch search(level, scratch);
  search.run();
  if (search.too_many) {
    problems.add(0, "the player can make more than " + std::to_string(MAX_STATES) +
                        " states of cards, switches and places: too many for the checker to prove the level");
    return;
  }
  int cards = 0;
  for (const LevelRecord& r : level.records.records) {
    if (r.kind == KIND_CARD) ++cards;
  }
  for (int k = 1; k <= cards && k <= game::MAX_CARDS; ++k) {
    if (!search.card_reached[k]) {
      problems.add_for([](float kind) { return kind == KIND_CARD; }, k,
                       "the player can never take this card, whatever it switches");
    }
  }
  for (int t = 1; t <= st.terminal_count && t <= game::MAX_TERMINALS; ++t) {
    const int card = st.terminals[static_cast<std::size_t>(t)].card;
    if (!search.terminal_reached[t]) {
      problems.add_for(is_terminal_kind, t, "the player can never reach this terminal, whatever it switches");
    } else if (!search.terminal_with_card[t] && card >= 1 && card <= cards) {
      problems.add_for(is_terminal_kind, t,
                       "the player never reaches this terminal holding card " + std::to_string(card));
    }
  }
  if (!has_exit) return;
  if (!search.exit_reached) {
    problems.add(exit_record, "the player can never reach the exit, whatever it switches");
    return;
  }
  // The states from which the exit can still be reached, working back from
  // those that reach it.
  std::vector<char> good(search.states.size(), 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = search.states.size(); i-- > 0;) {
      if (good[i]) continue;
      bool reaches = search.states[i].exit;
      for (int c : search.children[i]) reaches = reaches || good[static_cast<std::size_t>(c)];
      if (reaches) {
        good[i] = 1;
        changed = true;
      }
    }
  }
  for (std::size_t i = 0; i < search.states.size(); ++i) {
    if (good[i]) continue;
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
    problems.add(record,
                 "after " + describe(s.moves) + ", the exit can no longer be reached" +
                     (s.at_home ? std::string(" (the player is back at the start)")
                                : " from where the player stands, " + place_text(place_x(s.entry), place_y(s.entry)) +
                                      ", not even after a death"));
    break;
  }
}

}  // namespace vortan::levels
