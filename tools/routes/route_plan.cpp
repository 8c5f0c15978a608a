/*
 * Chooses the next card, terminal or exit by searching over copies of the game's tables, so the
 * running game is left as it was. plan_next_step takes the cheapest entry off a queue, builds or
 * reuses the walk map for its switches, and queues the things within reach, with apply_action
 * making their changes. When an exit entry comes off the queue, its parent links lead back to the
 * first thing done. switch_state keys both the stored maps and the best costs.
 */
#include "routes/route_plan.hpp"

#include <map>
#include <queue>
#include <string>

namespace vortan::routes {

// The counts do not change during a search, so each digit keeps its position and equal texts mean
// the same cards, fields and travelling hazards. With two fields, only the second on, the field
// part reads 01.
std::string switch_state(const game::GameState& st) {
  std::string key;
  for (int k = 1; k <= game::MAX_CARDS; ++k) key += st.card_held[static_cast<std::size_t>(k)] == 1 ? '1' : '0';
  for (int f = 1; f <= st.force_field_count; ++f)
    key += st.force_fields[static_cast<std::size_t>(f)].on == 1 ? '1' : '0';
  for (int i = 1; i <= st.cannon_count; ++i) key += st.cannons[static_cast<std::size_t>(i)].moving != 0 ? '1' : '0';
  for (int q = 1; q <= st.quad_count; ++q) key += st.quad_cannons[static_cast<std::size_t>(q)].moving != 0 ? '1' : '0';
  return key;
}

namespace {

// What doing the action does to the tables (as pick_up_cards and
// switch_links do, without drawing).
bool apply_action(game::GameState& st, const Action& a) {
  if (a.kind == Action::Kind::CARD) {
    const auto k = static_cast<std::size_t>(a.index);
    st.card_held[k] = 1;
    // WalkMap::actions skips a card at 0, 0; without this the search would be offered the same
    // card again.
    st.card_x[k] = 0;
    st.card_y[k] = 0;
    return true;
  }
  if (a.kind != Action::Kind::TERMINAL) return true;
  const auto t = static_cast<std::size_t>(a.index);
  const int card = st.terminals[t].card;
  // The range is tested first because the number is then used as an index. A terminal whose card
  // is not held gives false, and the caller drops that step.
  if (card < 1 || card > game::MAX_CARDS || st.card_held[static_cast<std::size_t>(card)] != 1) return false;
  for (int j = 1; j <= st.term_field_count[t]; ++j) {
    const int f = static_cast<int>(st.term_field_link[t][static_cast<std::size_t>(j)]);
    if (f >= 1 && f <= st.force_field_count) {
      auto& on = st.force_fields[static_cast<std::size_t>(f)].on;
      on = on == 0 ? 1 : 0;
    }
  }
  for (int j = 1; j <= st.term_cannon_count[t]; ++j) {
    const int i = static_cast<int>(st.term_cannon_link[t][static_cast<std::size_t>(j)]);
    if (i >= 1 && i <= st.cannon_count) {
      auto& m = st.cannons[static_cast<std::size_t>(i)].moving;
      m = m == 0 ? 1 : 0;
    }
  }
  for (int j = 1; j <= st.term_quad_count[t]; ++j) {
    const int q = static_cast<int>(st.term_quad_link[t][static_cast<std::size_t>(j)]);
    if (q >= 1 && q <= st.quad_count) {
      auto& m = st.quad_cannons[static_cast<std::size_t>(q)].moving;
      m = m == 0 ? 1 : 0;
    }
  }
  return true;
}

struct Node {
  int cost;
  int id;
  bool operator>(const Node& o) const { return cost > o.cost; }
};

struct Entry {
  game::GameState state;
  Place place;
  int parent = -1;
  Action via;  // what was done to get here
  int depth = 0;
};

}  // namespace

std::optional<PlanStep> plan_next_step(const game::Game& g) {
  constexpr int MAX_EXPANSIONS = 4000;
  std::vector<Entry> entries;
  std::map<std::string, int> best;  // state and place kind -> best cost
  std::priority_queue<Node, std::vector<Node>, std::greater<>> open;
  entries.push_back({g.state, {static_cast<int>(g.state.player_x), static_cast<int>(g.state.player_y)}, -1, {}, 0});
  open.push({0, 0});
  std::map<std::string, std::pair<WalkMap, std::vector<Action>>> maps;
  int expansions = 0;
  while (!open.empty() && expansions++ < MAX_EXPANSIONS) {
    const Node node = open.top();
    open.pop();
    // This is a copy because the push_back below can move the whole vector.
    const Entry here = entries[static_cast<std::size_t>(node.id)];
    // The start entry's action is EXIT by default, so the parent test keeps it from passing for a
    // finished plan. Testing here, not when the entry is queued, lets a cheaper route still
    // waiting come first.
    if (here.parent >= 0 && here.via.kind == Action::Kind::EXIT) {
      // Walk back to the first thing done.
      int id = node.id;
      while (entries[static_cast<std::size_t>(id)].parent != 0) id = entries[static_cast<std::size_t>(id)].parent;
      const Action first = entries[static_cast<std::size_t>(id)].via;
      PlanStep plan{first.kind, first.index, {}, here.depth};
      game::Game view{g.services, g.build, g.state};
      const WalkMap map(view);
      // The places come from the game as it stands, and all of them are kept, not just the nearest
      // one the search used.
      for (const Action& a : map.actions(view)) {
        if (a.kind == first.kind && a.index == first.index) plan.places.push_back(a);
      }
      return plan;
    }
    const std::string key = switch_state(here.state);
    auto found = maps.find(key);
    if (found == maps.end()) {
      game::Game view{g.services, g.build, here.state};
      WalkMap map(view);
      auto acts = map.actions(view);
      found = maps.emplace(key, std::make_pair(std::move(map), std::move(acts))).first;
    }
    const WalkMap& map = found->second.first;
    const std::vector<int> dist = map.distances_from(here.place);
    // The nearest place for each thing that can be done.
    std::map<std::pair<int, int>, std::pair<int, Action>> nearest;
    for (const Action& a : found->second.second) {
      const int d = dist[WalkMap::at(a.from.x, a.from.y)];
      if (d == UNREACHED) continue;
      const auto id = std::make_pair(static_cast<int>(a.kind), a.index);
      auto it = nearest.find(id);
      if (it == nearest.end() || d < it->second.first) nearest[id] = {d, a};
    }
    for (const auto& [id, da] : nearest) {
      const auto& [d, a] = da;
      Entry next{here.state, a.from, node.id, a, here.depth + 1};
      if (!apply_action(next.state, a)) continue;
      // Walking into a terminal does not move the player; leaving a card's
      // square does, by one step, which the search need not count.
      const int cost = node.cost + d + 1;
      // The thing just done is part of the key, since the next walk starts there. Using one
      // terminal twice brings the switches back under a new key, but a third use repeats the first
      // key at a higher cost and is dropped, so the search cannot circle for ever.
      const std::string next_key =
          switch_state(next.state) + "@" + std::to_string(id.first) + ":" + std::to_string(id.second);
      auto b = best.find(next_key);
      if (b != best.end() && b->second <= cost) continue;
      best[next_key] = cost;
      entries.push_back(std::move(next));
      open.push({cost, static_cast<int>(entries.size()) - 1});
    }
  }
  return std::nullopt;
}

}  // namespace vortan::routes
