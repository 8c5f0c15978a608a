// The states a player can make on a level: the cards held, the fields,
// cannons and quads as the terminals left them, and where the player can
// walk, with a death at any moment putting the player back at the start.
// Each state is made by playing its moves on a copy of the loaded level with
// the game's own operations (the card pick-up's erase, switch_links), and
// walked with the game's own mover. A hazard that a terminal stops may stand
// anywhere on its way when it does: the search tries places spread along it.
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "game/player/terminals.hpp"
#include "levelcheck/hazard_travel.hpp"
#include "levelcheck/level_rules.hpp"
#include "levelcheck/player_walk.hpp"

namespace vortan::levels {

namespace {

// The most states looked at; a level that can make more is too large to
// prove.
constexpr std::size_t MAX_STATES = 4000;
// The most combinations of stopping places tried for one use of a terminal.
constexpr int MAX_STOP_COMBINATIONS = 16;

struct Stop {
  bool cannon = true;
  int index = 0;
  int x = 0, y = 0;
};

struct Move {
  enum class Kind { CARD, TERMINAL, DEATH } kind = Kind::DEATH;
  int number = 0;  // the card taken or the terminal used
  std::vector<Stop> stops;  // where the hazards the terminal stops stand
};

struct State {
  std::vector<Move> moves;
  int entry = 0;       // where the player stands after the last move
  int parent = -1;
  bool exit = false;   // the exit is reached from this state
  bool at_home = true; // the player stands in the start's region
  // What the player meets from where it stands and from the start.
  std::vector<int> cards, card_places;
  std::vector<TerminalTouch> touches;
};

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

std::string describe(const Move& m) {
  if (m.kind == Move::Kind::DEATH) return "a death";
  if (m.kind == Move::Kind::CARD) return "card " + std::to_string(m.number);
  std::string text = "terminal " + std::to_string(m.number);
  for (std::size_t i = 0; i < m.stops.size(); ++i) {
    const Stop& s = m.stops[i];
    text += (i == 0 ? " (stopping " : ", ");
    text += (s.cannon ? "cannon " : "quad cannon ") + std::to_string(s.index) + " at " + at(s.x, s.y);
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

// A screen as it stands, with the cards held: its regions are walked once.
using ScreenKey = std::pair<std::size_t, std::uint64_t>;
// A state as the player knows it: the cards and switches, and what the
// player can do from the start and from where it stands (the exit, the cards
// and terminals it reaches). States alike in these are taken as one,
// whatever stands where out of reach.
using StateKey = std::tuple<std::size_t, std::size_t, std::size_t>;

std::size_t screen_hash(const Machine& m) {
  std::size_t h = 1469598103934665603ull;
  for (std::uint8_t p : m.pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

std::size_t switches_hash(const game::GameState& st) {
  std::size_t h = 1469598103934665603ull;
  auto mix = [&](std::size_t v) { h = (h ^ v) * 1099511628211ull; };
  for (int k = 1; k <= game::MAX_CARDS; ++k) mix(st.card_held[static_cast<std::size_t>(k)] != 0);
  for (int f = 1; f <= st.force_field_count; ++f) mix(static_cast<std::size_t>(st.force_fields[static_cast<std::size_t>(f)].on));
  for (int i = 1; i <= st.cannon_count; ++i) mix(st.cannons[static_cast<std::size_t>(i)].moving != 0);
  for (int q = 1; q <= st.quad_count; ++q) mix(st.quad_cannons[static_cast<std::size_t>(q)].moving != 0);
  return h;
}

std::uint64_t cards_mask(const game::GameState& st) {
  std::uint64_t mask = 0;
  for (int k = 1; k <= game::MAX_CARDS; ++k) {
    if (st.card_held[static_cast<std::size_t>(k)] != 0) mask |= 1ull << k;
  }
  return mask;
}

class StateSearch {
 public:
  StateSearch(const LoadedLevel& level, Services& scratch) : level_(level), scratch_(scratch) {
    const game::GameState& st = level.game.state;
    start_ = place_of(round_to_int(st.start_x), round_to_int(st.start_y));
    for (int i = 1; i <= st.cannon_count; ++i) runs_[{true, i}] = {};
    for (int q = 1; q <= st.quad_count; ++q) runs_[{false, q}] = {};
  }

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
  // The region of the screen that holds the place, walked once per screen.
  const Walk& region_of(const ScreenKey& screen, const game::Game& g, int place);
  // Adds the state, unless one like it is known; its number either way.
  int add(State s, game::Game& g);
  void expand(int index);
  const HazardRun& run_of(bool cannon, int index);
  // The hazards that using terminal t in `g` stops, and where they may stand.
  std::vector<std::vector<Stop>> stop_choices(const game::Game& g, int t);

  const LoadedLevel& level_;
  Services& scratch_;
  int start_ = 0;
  std::map<StateKey, int> known_;
  std::map<ScreenKey, std::vector<Walk>> regions_;
  std::map<std::pair<bool, int>, HazardRun> runs_;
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

const HazardRun& StateSearch::run_of(bool cannon, int index) {
  HazardRun& run = runs_[{cannon, index}];
  if (run.places.empty()) {
    // follow_hazard uses the scratch screen: keep the state being built.
    const std::vector<std::uint8_t> kept(scratch_.machine().pixels.begin(), scratch_.machine().pixels.end());
    run = follow_hazard(level_.game, cannon, index, scratch_);
    std::copy(kept.begin(), kept.end(), scratch_.machine().pixels.begin());
    // Each place once, in the order of the way.
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> way;
    for (const auto& place : run.places) {
      if (seen.insert(place).second) way.push_back(place);
    }
    run.places = std::move(way);
  }
  return run;
}

std::vector<std::vector<Stop>> StateSearch::stop_choices(const game::Game& g, int t) {
  const game::GameState& st = g.state;
  const auto tt = static_cast<std::size_t>(t);
  // Each hazard linked an odd number of times switches; the moving ones stop.
  std::map<std::pair<bool, int>, int> switched;
  for (int j = 1; j <= st.term_cannon_count[tt] && j <= game::MAX_TERMINAL_CANNON_LINKS; ++j) {
    const int n = round_to_int(st.term_cannon_link[tt][static_cast<std::size_t>(j)]);
    if (n >= 1 && n <= st.cannon_count) ++switched[{true, n}];
  }
  for (int j = 1; j <= st.term_quad_count[tt] && j <= game::MAX_TERMINAL_QUAD_LINKS; ++j) {
    const int n = round_to_int(st.term_quad_link[tt][static_cast<std::size_t>(j)]);
    if (n >= 1 && n <= game::MAX_QUADS) ++switched[{false, n}];
  }
  std::vector<std::pair<bool, int>> stopping;
  for (const auto& [hazard, times] : switched) {
    const bool moving = hazard.first ? st.cannons[static_cast<std::size_t>(hazard.second)].moving != 0
                                     : st.quad_cannons[static_cast<std::size_t>(hazard.second)].moving != 0;
    if (moving && times % 2 == 1) stopping.push_back(hazard);
  }
  std::vector<std::vector<Stop>> choices{{}};
  if (stopping.empty()) return choices;
  const int each = std::max(
      2, static_cast<int>(std::floor(std::pow(MAX_STOP_COMBINATIONS, 1.0 / static_cast<double>(stopping.size())))));
  for (const auto& [cannon, index] : stopping) {
    const std::vector<std::pair<int, int>>& places = run_of(cannon, index).places;
    std::vector<Stop> samples;
    const std::size_t n = places.size();
    const std::size_t count = std::min<std::size_t>(n, static_cast<std::size_t>(each));
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t k = count == 1 ? 0 : i * (n - 1) / (count - 1);
      samples.push_back({cannon, index, places[k].first, places[k].second});
    }
    std::vector<std::vector<Stop>> grown;
    for (const auto& choice : choices) {
      for (const Stop& s : samples) {
        grown.push_back(choice);
        grown.back().push_back(s);
      }
    }
    choices = std::move(grown);
  }
  return choices;
}

const Walk& StateSearch::region_of(const ScreenKey& screen, const game::Game& g, int place) {
  std::vector<Walk>& regions = regions_[screen];
  for (const Walk& w : regions) {
    if (w.reached[static_cast<std::size_t>(place)]) return w;
  }
  regions.push_back(walk_from(g, place));
  return regions.back();
}

int StateSearch::add(State s, game::Game& g) {
  const ScreenKey screen{screen_hash(scratch_.machine()), cards_mask(g.state)};
  // A death puts the player back at the start: that region is always at hand.
  const Walk home = region_of(screen, g, start_);
  const Walk& entry = home.reached[static_cast<std::size_t>(s.entry)] ? home : region_of(screen, g, s.entry);
  const int region = &entry == &home ? -1 : entry.first;  // -1: the start's own region
  const StateKey key{switches_hash(g.state), home.options, region == -1 ? 0 : entry.options};
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  if (states.size() >= MAX_STATES) {
    too_many = true;
    return -1;
  }
  s.exit = entry.exit || home.exit;
  s.at_home = region == -1;
  for (const Walk* w : {&home, &entry}) {
    s.cards.insert(s.cards.end(), w->cards.begin(), w->cards.end());
    s.card_places.insert(s.card_places.end(), w->card_places.begin(), w->card_places.end());
    s.touches.insert(s.touches.end(), w->touches.begin(), w->touches.end());
    if (&entry == &home) break;
  }
  exit_reached = exit_reached || s.exit;
  const int index = static_cast<int>(states.size());
  known_.emplace(key, index);
  states.push_back(std::move(s));
  children.emplace_back();
  return index;
}

void StateSearch::expand(int index) {
  const State here = states[static_cast<std::size_t>(index)];
  game::Game g = replay(here.moves);
  struct Next {
    Move move;
    int place;
  };
  std::vector<Next> next;
  // A death at any moment: back at the start, everything else as it was.
  if (!here.at_home) next.push_back({{Move::Kind::DEATH, 0, {}}, start_});
  for (std::size_t i = 0; i < here.cards.size(); ++i) {
    card_reached[here.cards[i]] = true;
    next.push_back({{Move::Kind::CARD, here.cards[i], {}}, here.card_places[i]});
  }
  for (const TerminalTouch& touch : here.touches) {
    terminal_reached[touch.terminal] = true;
    const int card = g.state.terminals[static_cast<std::size_t>(touch.terminal)].card;
    if (card < 1 || card > game::MAX_CARDS || g.state.card_held[static_cast<std::size_t>(card)] == 0) continue;
    terminal_with_card[touch.terminal] = true;
    for (std::vector<Stop>& stops : stop_choices(g, touch.terminal)) {
      next.push_back({{Move::Kind::TERMINAL, touch.terminal, std::move(stops)}, touch.place});
    }
  }
  for (Next& n : next) {
    State child;
    child.moves = here.moves;
    child.moves.push_back(std::move(n.move));
    child.entry = n.place;
    child.parent = index;
    game::Game after = replay(child.moves);
    const int c = add(std::move(child), after);
    if (c < 0) return;
    std::vector<int>& mine = children[static_cast<std::size_t>(index)];
    if (c != index && std::find(mine.begin(), mine.end(), c) == mine.end()) mine.push_back(c);
  }
}

void StateSearch::run() {
  game::Game g = replay({});
  State first;
  first.entry = start_;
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
    problems.add(record, "after " + describe(s.moves) + ", the exit can no longer be reached" +
                             (s.at_home ? std::string(" (the player is back at the start)")
                                        : " from where the player stands, " + at(place_x(s.entry), place_y(s.entry)) +
                                              ", not even after a death"));
    break;
  }
}

}  // namespace vortan::levels
