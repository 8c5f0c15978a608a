#include "levelcheck/stop_places.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "game/assets/hazard_boxes.hpp"
#include "game/assets/level_loader.hpp"
#include "game/player/cards.hpp"
#include "game/player/movement.hpp"
#include "levelcheck/player_walk.hpp"

namespace vortan::levels {

namespace {

// True when some terminal switches the hazard.
bool switched_by_a_terminal(const game::GameState& st, bool cannon, int index) {
  for (int t = 1; t <= st.terminal_count && t <= game::MAX_TERMINALS; ++t) {
    const auto tt = static_cast<std::size_t>(t);
    const int most = cannon ? game::MAX_TERMINAL_CANNON_LINKS : game::MAX_TERMINAL_QUAD_LINKS;
    const int count = followed_links(cannon ? st.term_cannon_count[tt] : st.term_quad_count[tt], most);
    for (int j = 1; j <= count; ++j) {
      const float link = cannon ? st.term_cannon_link[tt][static_cast<std::size_t>(j)]
                                : st.term_quad_link[tt][static_cast<std::size_t>(j)];
      if (round_to_int(link) == index) return true;
    }
  }
  return false;
}

bool standing(const game::GameState& st, bool cannon, int index) {
  return cannon ? st.cannons[static_cast<std::size_t>(index)].moving == 0
                : st.quad_cannons[static_cast<std::size_t>(index)].moving == 0;
}

// The outline the game draws round a hazard stopped at (x, y).
std::vector<std::pair<int, int>> box_outline(const game::GameState& st, bool cannon, int index, int x, int y) {
  const game::PixelBox box =
      cannon ? game::cannon_guard_box(st.cannons[static_cast<std::size_t>(index)], x, y) : game::quad_guard_box(x, y);
  std::vector<std::pair<int, int>> outline;
  if (box.empty()) return outline;
  for (int py = box.y1; py <= box.y2; ++py) {
    for (int px = box.x1; px <= box.x2; ++px) {
      if (px == box.x1 || px == box.x2 || py == box.y1 || py == box.y2) outline.emplace_back(px, py);
    }
  }
  return outline;
}

// The steps of the player, each a place and a direction.
constexpr int STEPS = WALK_PLACES * 4;
int step_of(int place, int dir) { return place * 4 + dir - 1; }

// For each step the player can ever take: how many of its eight probed
// pixels come before the first that never changes and has a meaning to the
// mover (8 when none has); -1 for a step from a place never stood on.
std::vector<int> open_probe_lengths(const game::Game& open) {
  const game::GameState& st = open.state;
  const Walk reach = walk_from(open, place_of(round_to_int(st.start_x), round_to_int(st.start_y)));
  const Machine& screen = open.services.machine();
  std::vector<int> lengths(STEPS, -1);
  for (int p = 0; p < WALK_PLACES; ++p) {
    if (!reach.reached[static_cast<std::size_t>(p)]) continue;
    const int x = place_x(p), y = place_y(p);
    for (int dir = 1; dir <= 4; ++dir) {
      const auto read = [&screen](float px, float py) {
        const int ix = static_cast<int>(px), iy = static_cast<int>(py);
        return ix >= 0 && ix < SCREEN_WIDTH && iy >= 0 && iy < SCREEN_HEIGHT ? static_cast<int>(screen.pixel(ix, iy))
                                                                             : -1;
      };
      const game::StepProbe met = game::probe_step_with(read, static_cast<float>(x), static_cast<float>(y), dir);
      const bool along_row = dir == game::DIR_UP || dir == game::DIR_DOWN;
      lengths[static_cast<std::size_t>(step_of(p, dir))] =
          met.colour == 0 ? 8
                          : static_cast<int>(along_row ? met.x - static_cast<float>(x) : met.y - static_cast<float>(y));
    }
  }
  return lengths;
}

// The steps a box at these pixels blocks that nothing lasting blocks first.
std::vector<int> blocked_steps(const std::vector<std::pair<int, int>>& outline, const std::vector<int>& lengths) {
  std::vector<int> steps;
  for (const auto& [bx, by] : outline) {
    for (int i = 0; i < 8; ++i) {
      // The places whose probe in each direction reads (bx, by) as pixel i.
      const int from[4][2] = {{bx - i, by + 1}, {bx - i, by - 8}, {bx + 1, by - i}, {bx - 8, by - i}};
      for (int dir = 1; dir <= 4; ++dir) {
        const int x = from[dir - 1][0], y = from[dir - 1][1];
        if (!in_playfield(x, y)) continue;
        const int step = step_of(place_of(x, y), dir);
        const int length = lengths[static_cast<std::size_t>(step)];
        if (length >= 0 && i <= length) steps.push_back(step);
      }
    }
  }
  std::sort(steps.begin(), steps.end());
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  return steps;
}

// The places whose steps some stop of the hazard blocks, and the places next
// to them: the screen differs from one stop to another only in the steps of
// the zone's places.
struct Zone {
  std::vector<int> places, ports;
  std::vector<char> inside;
  int x1 = SCREEN_WIDTH, y1 = SCREEN_HEIGHT, x2 = -1, y2 = -1;  // the pixels its steps read
};

int neighbour(int place, int dir) {
  const int x = place_x(place) + (dir == game::DIR_LEFT ? -1 : dir == game::DIR_RIGHT ? 1 : 0);
  const int y = place_y(place) + (dir == game::DIR_UP ? -1 : dir == game::DIR_DOWN ? 1 : 0);
  return in_playfield(x, y) ? place_of(x, y) : -1;
}

Zone zone_of(const std::vector<std::vector<int>>& blocked, const std::vector<int>& lengths,
             const std::vector<char>& shared) {
  Zone z;
  z.inside.assign(WALK_PLACES, 0);
  for (const std::vector<int>& steps : blocked) {
    for (int step : steps) {
      if (shared[static_cast<std::size_t>(step / 4)] == 0 && z.inside[static_cast<std::size_t>(step / 4)] == 0) {
        z.inside[static_cast<std::size_t>(step / 4)] = 1;
        z.places.push_back(step / 4);
      }
    }
  }
  std::sort(z.places.begin(), z.places.end());
  std::vector<char> port(WALK_PLACES, 0);
  for (int p : z.places) {
    for (int dir = 1; dir <= 4; ++dir) {
      const int n = neighbour(p, dir);
      if (n < 0 || z.inside[static_cast<std::size_t>(n)] != 0 || port[static_cast<std::size_t>(n)] != 0) continue;
      if (lengths[static_cast<std::size_t>(step_of(n, 1))] < 0) continue;  // never stood on
      port[static_cast<std::size_t>(n)] = 1;
      z.ports.push_back(n);
    }
  }
  std::sort(z.ports.begin(), z.ports.end());
  for (const std::vector<int>* list : {&z.places, &z.ports}) {
    for (int p : *list) {
      z.x1 = std::min(z.x1, place_x(p) - 1), z.y1 = std::min(z.y1, place_y(p) - 1);
      z.x2 = std::max(z.x2, place_x(p) + 8), z.y2 = std::max(z.y2, place_y(p) + 8);
    }
  }
  return z;
}

// What the zone joins on a screen: which groups of its places the player
// can walk between, named in the order the ports and features first meet
// them; for each port, the groups it steps to or from; then the exit, the
// terminal steps, the cards and the start in each group.
// A box's outline, from corner to corner.
struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

Box bounds(const std::vector<std::pair<int, int>>& outline) {
  Box b{SCREEN_WIDTH, SCREEN_HEIGHT, -1, -1};
  for (const auto& [x, y] : outline) b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
  return b;
}

// True when the player standing at the place covers a pixel of the outline.
bool covers(const Box& b, int place) {
  const int x = place_x(place), y = place_y(place);
  const bool meets = x <= b.x2 && x + 7 >= b.x1 && y <= b.y2 && y + 7 >= b.y1;
  const bool inside = x > b.x1 && x + 7 < b.x2 && y > b.y1 && y + 7 < b.y2;
  return meets && !inside;
}

// `clean_before` is stands_clear() on the screen before the box was drawn on
// it: a player only stands where nothing is under it (see player_walk.hpp).
std::vector<int> zone_joins(const game::Game& g, const Zone& z, const std::vector<int>& cluster,
                            const std::vector<char>& clean_before, const Box& box, std::vector<int>& group) {
  const game::GameState& st = g.state;
  // Only the pixels the zone's steps read are counted.
  const ScreenReader read{g.services.machine(), z.x1, z.y1, z.x2, z.y2};
  const auto probe = [&read](int p, int dir) { return step_from(read, p, dir).met; };
  const auto clean_place = [&](int p) { return clean_before[static_cast<std::size_t>(p)] != 0 && !covers(box, p); };
  const int start = place_of(round_to_int(st.start_x), round_to_int(st.start_y));
  std::vector<std::pair<int, int>> port_groups;  // (the port's cluster, group)
  std::vector<std::pair<int, int>> features;     // (feature, group)
  int groups = 0;
  for (int p : z.places) group[static_cast<std::size_t>(p)] = -1;
  std::vector<int> queue;
  for (int seed : z.places) {
    if (group[static_cast<std::size_t>(seed)] >= 0 || !clean_place(seed)) continue;
    const int id = groups++;
    group[static_cast<std::size_t>(seed)] = id;
    queue.assign(1, seed);
    for (std::size_t next = 0; next < queue.size(); ++next) {
      const int p = queue[next];
      bool stepped = false;
      for (int dir = 1; dir <= 4; ++dir) {
        if (game::step_refused(static_cast<float>(place_x(p)), static_cast<float>(place_y(p)), dir)) continue;
        const game::StepProbe met = probe(p, dir);
        if (met.colour == game::COLOUR_EXIT) features.push_back({-1, id});
        if (met.colour == game::COLOUR_TERMINAL) features.push_back({step_of(p, dir) + 16, id});
        if (met.colour != 0) continue;
        stepped = true;
        const int n = neighbour(p, dir);
        if (n < 0) continue;
        if (z.inside[static_cast<std::size_t>(n)] == 0) {
          port_groups.push_back({cluster[static_cast<std::size_t>(n)], id});
        } else if (group[static_cast<std::size_t>(n)] < 0 && clean_place(n)) {
          group[static_cast<std::size_t>(n)] = id;
          queue.push_back(n);
        }
      }
      if (p == start) features.push_back({-2, id});
      for (int k = 1; k <= game::MAX_CARDS && stepped; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const bool lying = !(st.card_x[kk] == 0 && st.card_y[kk] == 0);
        if (lying && game::on_card(st, k, static_cast<float>(place_x(p)), static_cast<float>(place_y(p)))) {
          features.push_back({-2 - k, id});
        }
      }
    }
  }
  // The steps from the ports into the zone, which no stop blocks.
  for (int o : z.ports) {
    if (!clean_place(o)) continue;
    for (int dir = 1; dir <= 4; ++dir) {
      const int n = neighbour(o, dir);
      if (n < 0 || z.inside[static_cast<std::size_t>(n)] == 0 || group[static_cast<std::size_t>(n)] < 0) continue;
      if (game::step_refused(static_cast<float>(place_x(o)), static_cast<float>(place_y(o)), dir)) continue;
      if (probe(o, dir).colour == 0)
        port_groups.push_back({cluster[static_cast<std::size_t>(o)], group[static_cast<std::size_t>(n)]});
    }
  }
  std::sort(port_groups.begin(), port_groups.end());
  port_groups.erase(std::unique(port_groups.begin(), port_groups.end()), port_groups.end());
  std::sort(features.begin(), features.end());
  features.erase(std::unique(features.begin(), features.end()), features.end());
  // Groups a port steps to or from are joined through it; a port whose
  // group joins nothing else and holds nothing is as good as walled off.
  std::vector<int> root(static_cast<std::size_t>(groups));
  for (int id = 0; id < groups; ++id) root[static_cast<std::size_t>(id)] = id;
  const auto find = [&root](int id) {
    while (root[static_cast<std::size_t>(id)] != id)
      id = root[static_cast<std::size_t>(id)] = root[static_cast<std::size_t>(root[static_cast<std::size_t>(id)])];
    return id;
  };
  for (std::size_t i = 1; i < port_groups.size(); ++i) {
    if (port_groups[i].first == port_groups[i - 1].first) {
      root[static_cast<std::size_t>(find(port_groups[i].second))] = find(port_groups[i - 1].second);
    }
  }
  std::vector<int> members(static_cast<std::size_t>(groups), 0);
  for (std::size_t i = 0; i < port_groups.size(); ++i) {
    if (i == 0 || port_groups[i].first != port_groups[i - 1].first)
      ++members[static_cast<std::size_t>(find(port_groups[i].second))];
  }
  for (const auto& feature : features) members[static_cast<std::size_t>(find(feature.second))] += 2;
  std::vector<int> name(static_cast<std::size_t>(groups), -1);
  int named = 0;
  auto name_of = [&](int id) {
    int& n = name[static_cast<std::size_t>(find(id))];
    if (n < 0) n = named++;
    return n;
  };
  std::vector<int> joins;
  for (std::size_t i = 0; i < port_groups.size(); ++i) {
    const auto& [port, id] = port_groups[i];
    if (i > 0 && port == port_groups[i - 1].first) continue;
    if (members[static_cast<std::size_t>(find(id))] >= 2) joins.insert(joins.end(), {port, name_of(id)});
  }
  joins.push_back(-1);
  for (const auto& [feature, id] : features) joins.insert(joins.end(), {feature, name_of(id)});
  return joins;
}

// The ports that are always joined: places no field and no hazard a
// terminal switches can ever block, walked between on the open screen, are
// one cluster; every other place is a cluster of its own.
std::vector<int> port_clusters(const game::Game& open, const std::vector<int>& lengths,
                               const std::vector<char>& blockable) {
  const Machine& screen = open.services.machine();
  const auto read = [&screen](float px, float py) {
    const int ix = static_cast<int>(px), iy = static_cast<int>(py);
    return ix >= 0 && ix < SCREEN_WIDTH && iy >= 0 && iy < SCREEN_HEIGHT ? static_cast<int>(screen.pixel(ix, iy)) : -1;
  };
  std::vector<int> cluster(WALK_PLACES, -1);
  std::vector<int> queue;
  for (int seed = 0; seed < WALK_PLACES; ++seed) {
    if (cluster[static_cast<std::size_t>(seed)] >= 0) continue;
    cluster[static_cast<std::size_t>(seed)] = seed;
    if (blockable[static_cast<std::size_t>(seed)] != 0 || lengths[static_cast<std::size_t>(step_of(seed, 1))] < 0 ||
        !stands_clear(screen, seed)) {
      continue;
    }
    queue.assign(1, seed);
    for (std::size_t next = 0; next < queue.size(); ++next) {
      const int p = queue[next];
      for (int dir = 1; dir <= 4; ++dir) {
        if (game::step_refused(static_cast<float>(place_x(p)), static_cast<float>(place_y(p)), dir)) continue;
        if (game::probe_step_with(read, static_cast<float>(place_x(p)), static_cast<float>(place_y(p)), dir).colour !=
            0)
          continue;
        const int n = neighbour(p, dir);
        if (n < 0 || cluster[static_cast<std::size_t>(n)] >= 0 || blockable[static_cast<std::size_t>(n)] != 0 ||
            !stands_clear(screen, n)) {
          continue;
        }
        cluster[static_cast<std::size_t>(n)] = seed;
        queue.push_back(n);
      }
    }
  }
  return cluster;
}

}  // namespace

std::vector<int> HazardStops::stops_from(int from) const {
  const int first = from < 0 ? run.cycle_start : from;
  std::vector<int> stops;
  for (std::size_t i = static_cast<std::size_t>(first); i < stop_of.size(); ++i) {
    if (std::find(stops.begin(), stops.end(), stop_of[i]) == stops.end()) stops.push_back(stop_of[i]);
  }
  return stops;
}

std::vector<HazardStops> find_hazard_stops(const game::Game& loaded, Services& scratch) {
  const game::GameState& st = loaded.state;
  std::vector<HazardStops> hazards;
  for (int i = 1; i <= st.cannon_count && i <= game::MAX_CANNONS; ++i) {
    if (switched_by_a_terminal(st, true, i))
      hazards.push_back({true, i, follow_hazard(loaded, true, i, scratch), {}, {}});
  }
  for (int q = 1; q <= st.quad_count && q <= game::MAX_QUADS; ++q) {
    if (switched_by_a_terminal(st, false, q))
      hazards.push_back({false, q, follow_hazard(loaded, false, q, scratch), {}, {}});
  }
  if (hazards.empty()) return hazards;
  // The level as open as it can be: every field off, and no box round a
  // hazard that a terminal can start.
  game::Game open{scratch, loaded.build, loaded.state};
  scratch.machine().pixels = loaded.services.machine().pixels;
  for (int f = 1; f <= st.force_field_count && f <= game::MAX_FORCE_FIELDS; ++f) {
    const game::ForceField& field = st.force_fields[static_cast<std::size_t>(f)];
    scratch.draw_line(field.x1, field.y1, field.x2, field.y2, 0);
  }
  for (const HazardStops& h : hazards) {
    if (standing(st, h.cannon, h.index)) {
      game::draw_guard_box(open, h.index, 0, h.cannon ? game::GuardBoxKind::CANNON : game::GuardBoxKind::QUAD);
    }
  }
  const std::vector<int> lengths = open_probe_lengths(open);
  const std::vector<std::uint8_t> open_pixels(scratch.machine().pixels.begin(), scratch.machine().pixels.end());
  std::vector<std::vector<std::vector<std::pair<int, int>>>> outlines;
  for (const HazardStops& h : hazards) {
    outlines.emplace_back();
    for (const auto& [x, y] : h.run.places) outlines.back().push_back(box_outline(st, h.cannon, h.index, x, y));
    if (h.run.places.size() > 1) outlines.back().pop_back();  // the repeat
  }
  std::vector<std::vector<std::vector<int>>> blocked(hazards.size());
  // How many hazards can block each place's steps.
  std::vector<int> blockers(WALK_PLACES, 0);
  auto count_blockers = [&blockers](const std::vector<std::vector<int>>& steps_of_each) {
    std::vector<char> mine(WALK_PLACES, 0);
    for (const std::vector<int>& steps : steps_of_each) {
      for (int step : steps) mine[static_cast<std::size_t>(step / 4)] = 1;
    }
    for (int p = 0; p < WALK_PLACES; ++p) blockers[static_cast<std::size_t>(p)] += mine[static_cast<std::size_t>(p)];
  };
  for (std::size_t k = 0; k < hazards.size(); ++k) {
    for (const auto& outline : outlines[k]) blocked[k].push_back(blocked_steps(outline, lengths));
    count_blockers(blocked[k]);
  }
  // The places whose steps each field can block.
  std::vector<std::pair<int, std::vector<char>>> field_places;
  for (int f = 1; f <= st.force_field_count && f <= game::MAX_FORCE_FIELDS; ++f) {
    const game::ForceField& field = st.force_fields[static_cast<std::size_t>(f)];
    scratch.machine().pixels.fill(0);
    scratch.draw_line(field.x1, field.y1, field.x2, field.y2, game::COLOUR_FORCE_FIELD);
    std::vector<std::pair<int, int>> line;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
      for (int x = 0; x < SCREEN_WIDTH; ++x) {
        if (scratch.machine().pixel(x, y) != 0) line.emplace_back(x, y);
      }
    }
    field_places.emplace_back(f, std::vector<char>(WALK_PLACES, 0));
    for (int step : blocked_steps(line, lengths)) field_places.back().second[static_cast<std::size_t>(step / 4)] = 1;
  }
  std::copy(open_pixels.begin(), open_pixels.end(), scratch.machine().pixels.begin());
  std::vector<int> group(WALK_PLACES, -1);
  for (std::size_t k = 0; k < hazards.size(); ++k) {
    HazardStops& h = hazards[k];
    // The places whose steps another hazard a terminal switches can block
    // too are compared step by step; the rest of the zone by what it joins,
    // with each field whose line its steps read on and off.
    std::vector<char> shared(WALK_PLACES, 0), mine(WALK_PLACES, 0);
    for (const std::vector<int>& steps : blocked[k]) {
      for (int step : steps) mine[static_cast<std::size_t>(step / 4)] = 1;
    }
    for (int p = 0; p < WALK_PLACES; ++p) {
      shared[static_cast<std::size_t>(p)] = blockers[static_cast<std::size_t>(p)] > mine[static_cast<std::size_t>(p)];
    }
    const Zone zone = zone_of(blocked[k], lengths, shared);
    std::vector<const game::ForceField*> fields;
    std::vector<char> blockable(WALK_PLACES, 0);
    for (int p = 0; p < WALK_PLACES; ++p)
      blockable[static_cast<std::size_t>(p)] = blockers[static_cast<std::size_t>(p)] > 0;
    for (const auto& [f, places] : field_places) {
      bool read = false;
      for (const std::vector<int>* list : {&zone.places, &zone.ports}) {
        for (int p : *list) read = read || places[static_cast<std::size_t>(p)] != 0;
      }
      if (read) {
        fields.push_back(&st.force_fields[static_cast<std::size_t>(f)]);
      } else {
        for (int p = 0; p < WALK_PLACES; ++p)
          blockable[static_cast<std::size_t>(p)] |= places[static_cast<std::size_t>(p)];
      }
    }
    // The screen with each choice of those fields on, and its clusters.
    const auto draw_fields = [&](unsigned on) {
      std::copy(open_pixels.begin(), open_pixels.end(), scratch.machine().pixels.begin());
      for (std::size_t f = 0; f < fields.size(); ++f) {
        if ((on >> f & 1u) != 0)
          scratch.draw_line(fields[f]->x1, fields[f]->y1, fields[f]->x2, fields[f]->y2, game::COLOUR_FORCE_FIELD);
      }
    };
    std::vector<std::vector<int>> clusters;
    std::vector<std::vector<char>> clean_before;
    for (unsigned on = 0; on < 1u << fields.size(); ++on) {
      draw_fields(on);
      clusters.push_back(port_clusters(open, lengths, blockable));
      clean_before.emplace_back(WALK_PLACES, 0);
      for (const std::vector<int>* list : {&zone.places, &zone.ports}) {
        for (int p : *list) clean_before.back()[static_cast<std::size_t>(p)] = stands_clear(scratch.machine(), p);
      }
    }
    std::map<std::vector<int>, int> effects;
    std::vector<int> effect_of;
    // A box wholly off the screen draws nothing and no place meets it: every
    // such stop joins what no box joins, worked out once (a hazard that runs
    // off the screen comes to thousands of such places before its 16-bit
    // position wraps round).
    std::optional<std::vector<int>> off_screen_joins;
    for (std::size_t i = 0; i < blocked[k].size(); ++i) {
      const std::vector<std::pair<int, int>>& outline = outlines[k][i];
      const bool seen = std::any_of(outline.begin(), outline.end(), [](const std::pair<int, int>& pixel) {
        return pixel.first >= 0 && pixel.first < SCREEN_WIDTH && pixel.second >= 0 && pixel.second < SCREEN_HEIGHT;
      });
      std::vector<int> effect;
      if (!seen && off_screen_joins) {
        effect = *off_screen_joins;
      } else {
        for (unsigned on = 0; on < 1u << fields.size(); ++on) {
          draw_fields(on);
          // The game's box is drawn clipped: a hazard at the screen's edge
          // has part of it off the screen.
          for (const auto& [x, y] : outline) {
            if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT)
              scratch.machine().pixel(x, y) = game::COLOUR_GUARD_BOX;
          }
          const std::vector<int> joins =
              zone_joins(open, zone, clusters[on], clean_before[on], seen ? bounds(outline) : bounds({}), group);
          effect.insert(effect.end(), joins.begin(), joins.end());
          effect.push_back(-1);
        }
        if (!seen) off_screen_joins = effect;
      }
      for (int step : blocked[k][i]) {
        if (shared[static_cast<std::size_t>(step / 4)] != 0) effect.push_back(step);
      }
      effect_of.push_back(effects.try_emplace(std::move(effect), static_cast<int>(effects.size())).first->second);
    }
    // When every stop on the way from the start is one the hazard also
    // comes to on the repeating part, where it stopped first changes
    // nothing it can stop at later: the whole way is one round.
    const auto round_begin =
        effect_of.begin() + std::min<std::ptrdiff_t>(h.run.cycle_start, static_cast<std::ptrdiff_t>(effect_of.size()));
    bool all_in_round = true;
    for (auto e = effect_of.begin(); e != round_begin; ++e)
      all_in_round = all_in_round && std::find(round_begin, effect_of.end(), *e) != effect_of.end();
    if (all_in_round) h.run.cycle_start = 0;
    std::map<std::pair<int, int>, int> stops;  // (effect, place before the round or -1): stop
    for (std::size_t i = 0; i < effect_of.size(); ++i) {
      const int phase = static_cast<int>(i) < h.run.cycle_start ? static_cast<int>(i) : -1;
      const auto [found, added] = stops.try_emplace({effect_of[i], phase}, static_cast<int>(h.first_of.size()));
      if (added) h.first_of.push_back(static_cast<int>(i));
      h.stop_of.push_back(found->second);
    }
  }
  std::copy(open_pixels.begin(), open_pixels.end(), scratch.machine().pixels.begin());
  return hazards;
}

}  // namespace vortan::levels
