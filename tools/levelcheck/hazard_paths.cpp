// Every place a travelling hazard reaches, found by running the game's own
// patrol and travel steps on a copy of the loaded level: what its erase box
// clears on the way, what its guard box covers where a terminal can stop it,
// whether its shots start on the screen, and whose path it crosses.
#include <cstdlib>
#include <map>
#include <set>

#include "game/assets/hazard_boxes.hpp"
#include "levelcheck/hazard_travel.hpp"
#include "levelcheck/level_rules.hpp"

namespace vortan::levels {

namespace {

using game::PixelBox;

bool on_screen(const PixelBox& r) { return r.x1 >= 0 && r.y1 >= 0 && r.x2 < SCREEN_WIDTH && r.y2 < SCREEN_HEIGHT; }

PixelBox erase_box(const HazardRun& h, const game::GameState& st, int x, int y) {
  return h.cannon ? game::cannon_erase_box(st.cannons[static_cast<std::size_t>(h.index)], x, y)
                  : game::quad_erase_box(x, y);
}

PixelBox guard_box(const HazardRun& h, const game::GameState& st, int x, int y) {
  return h.cannon ? game::cannon_guard_box(st.cannons[static_cast<std::size_t>(h.index)], x, y)
                  : game::quad_guard_box(x, y);
}

std::string hazard_name(const HazardRun& h) {
  return (h.cannon ? "cannon " : "quad cannon ") + std::to_string(h.index);
}

// The objects a box's pixels (or only its outline) touch, each with the
// first pixel where it does.
std::map<int, std::pair<int, int>> touched(const OwnerGrid& fixed, const PixelBox& r, bool outline) {
  std::map<int, std::pair<int, int>> objects;
  for (int y = std::max(r.y1, 0); y <= std::min(r.y2, SCREEN_HEIGHT - 1); ++y) {
    for (int x = std::max(r.x1, 0); x <= std::min(r.x2, SCREEN_WIDTH - 1); ++x) {
      if (outline && x != r.x1 && x != r.x2 && y != r.y1 && y != r.y2) continue;
      const auto i = static_cast<std::size_t>(fixed.at(x, y));
      for (int k = 0; k < std::min<int>(fixed.count[i], OwnerGrid::KEPT); ++k) {
        objects.try_emplace(fixed.owners[i][static_cast<std::size_t>(k)] - 1, x, y);
      }
    }
  }
  return objects;
}

}  // namespace

std::string places_text(const std::vector<std::pair<int, int>>& path, const std::vector<int>& indexes) {
  // Each place once, in the order the way first comes to it.
  std::vector<std::pair<int, int>> places;
  std::set<std::pair<int, int>> seen;
  for (int i : indexes) {
    if (seen.insert(path[static_cast<std::size_t>(i)]).second) places.push_back(path[static_cast<std::size_t>(i)]);
  }
  const auto next_to = [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
    return std::abs(a.first - b.first) + std::abs(a.second - b.second) == 1;
  };
  std::string text;
  for (std::size_t i = 0; i < places.size();) {
    std::size_t j = i;
    while (j + 1 < places.size() && next_to(places[j], places[j + 1])) ++j;
    if (!text.empty()) text += ", ";
    text += place_text(places[i].first, places[i].second);
    if (j > i) text += " to " + place_text(places[j].first, places[j].second);
    i = j + 1;
  }
  return text;
}

void check_hazard_paths(const LoadedLevel& level, Services& scratch, Problems& problems) {
  const game::GameState& st = level.game.state;
  const auto& pictures = level.pictures;
  // What stays where it is while the hazards travel (a card's erase square
  // is not drawn: the card's own image counts).
  const OwnerGrid fixed = lay_pictures(pictures, [](const ObjectPicture& p) {
    return !p.moving_hazard && p.role != Role::PLAYER_BOX && p.role != Role::CARD_AREA && p.name != "the player";
  });
  std::vector<HazardRun> hazards;
  std::vector<bool> switched;
  for (const ObjectPicture& p : pictures) {
    if (!p.moving_hazard || p.role != Role::IMAGE) continue;
    hazards.push_back(follow_hazard(level.game, p.hazard > 0, p.hazard > 0 ? p.hazard : -p.hazard, scratch));
    switched.push_back(p.switched);
  }
  auto report = [&](const HazardRun& h, std::string message) {
    if (h.cannon) problems.add_for(is_cannon_kind, h.index, std::move(message));
    else problems.add_for([](float kind) { return kind == KIND_QUAD; }, h.index, std::move(message));
  };
  std::vector<int> swept(SCREEN_WIDTH * SCREEN_HEIGHT, -1);  // the first hazard over each pixel
  std::set<std::pair<int, int>> crossings;
  std::set<std::pair<bool, int>> followed;
  for (std::size_t k = 0; k < hazards.size(); ++k) {
    const HazardRun& h = hazards[k];
    followed.insert({h.cannon, h.index});
    if (!h.failure.empty()) report(h, h.failure);
    // Each object its erase box or guard box touches: the first pixel, and
    // every place of the way where it does.
    struct Touch {
      std::pair<int, int> pixel;
      std::vector<int> places;
    };
    std::map<int, Touch> erased, boxed;
    bool shot = false;
    // The last place repeats an earlier one.
    const std::size_t places = h.places.size() > 1 ? h.places.size() - 1 : h.places.size();
    for (std::size_t i = 0; i < places; ++i) {
      const auto& [x, y] = h.places[i];
      const PixelBox e = erase_box(h, st, x, y);
      if (!on_screen(e)) continue;  // the run stopped there: its failure says so
      for (const auto& [object, pixel] : touched(fixed, e, false)) {
        Touch& t = erased.try_emplace(object, Touch{pixel, {}}).first->second;
        t.places.push_back(static_cast<int>(i));
      }
      if (switched[k]) {
        for (const auto& [object, pixel] : touched(fixed, guard_box(h, st, x, y), true)) {
          Touch& t = boxed.try_emplace(object, Touch{pixel, {}}).first->second;
          t.places.push_back(static_cast<int>(i));
        }
      }
      for (const ShotStart& s : shot_starts(st, h.cannon, h.index, x, y)) {
        const SpriteImage& image = st.sprite(s.image);
        if (!shot && !on_screen({s.x, s.y, s.x + image.width - 1, s.y + image.height - 1})) {
          report(h, "at " + place_text(x, y) + " " + s.what + " would start off the screen: the game stops");
          shot = true;
        }
      }
      for (int py = std::max(e.y1, 0); py <= std::min(e.y2, SCREEN_HEIGHT - 1); ++py) {
        for (int px = std::max(e.x1, 0); px <= std::min(e.x2, SCREEN_WIDTH - 1); ++px) {
          int& owner = swept[static_cast<std::size_t>(py * SCREEN_WIDTH + px)];
          const int self = static_cast<int>(k);
          if (owner < 0) owner = self;
          else if (owner != self && crossings.insert({owner, self}).second) {
            report(h, "its path crosses the path of " + hazard_name(hazards[static_cast<std::size_t>(owner)]) + " at " +
                          place_text(px, py) + ": the two erase and mix each other");
          }
        }
      }
    }
    for (const auto& [object, t] : erased) {
      if (redrawn_card(pictures[static_cast<std::size_t>(object)], level.records)) continue;
      report(h, "travelling, it erases " + pictures[static_cast<std::size_t>(object)].name + " at " +
                    place_text(t.pixel.first, t.pixel.second) + ", leaving " + places_text(h.places, t.places));
    }
    for (const auto& [object, t] : boxed) {
      report(h, "stopped by a terminal, its guard box covers " + pictures[static_cast<std::size_t>(object)].name +
                    " at " + place_text(t.pixel.first, t.pixel.second) + ", stopped at " +
                    places_text(h.places, t.places));
    }
  }
  // Standing hazards fire too: their shots start where they stand.
  for (int i = 1; i <= st.cannon_count; ++i) {
    if (followed.count({true, i})) continue;
    const game::Cannon& c = st.cannons[static_cast<std::size_t>(i)];
    const HazardRun h{true, i, {{c.x, c.y}}, {}};
    for (const ShotStart& s : shot_starts(st, true, i, c.x, c.y)) {
      const SpriteImage& image = st.sprite(s.image);
      if (!on_screen({s.x, s.y, s.x + image.width - 1, s.y + image.height - 1}))
        report(h, std::string(s.what) + " would start off the screen: the game stops");
    }
  }
  for (int q = 1; q <= st.quad_count; ++q) {
    const game::QuadCannon& quad = st.quad_cannons[static_cast<std::size_t>(q)];
    if (quad.wp_count == 0 || followed.count({false, q})) continue;
    const HazardRun h{false, q, {{quad.x, quad.y}}, {}};
    for (const ShotStart& s : shot_starts(st, false, q, quad.x, quad.y)) {
      const SpriteImage& image = st.sprite(s.image);
      if (!on_screen({s.x, s.y, s.x + image.width - 1, s.y + image.height - 1}))
        report(h, "at its start " + std::string(s.what) + " would start off the screen: the game stops");
    }
  }
}

}  // namespace vortan::levels
