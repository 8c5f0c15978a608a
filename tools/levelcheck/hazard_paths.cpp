// Every place a travelling hazard reaches, found by running the game's own
// patrol and travel steps on a copy of the loaded level.
#include <set>

#include "levelcheck/hazard_travel.hpp"
#include "levelcheck/level_rules.hpp"

namespace vortan::levels {

namespace {

using game::Sprite;

// Both corners are inclusive: an image 8 wide at x = 10 covers 10 to 17.
struct Rect {
  int x1, y1, x2, y2;
};

bool on_screen(const Rect& r) { return r.x1 >= 0 && r.y1 >= 0 && r.x2 < SCREEN_WIDTH && r.y2 < SCREEN_HEIGHT; }
std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

Rect image_rect(const SpriteImage& image, int x, int y) { return {x, y, x + image.width - 1, y + image.height - 1}; }

using Hazard = HazardRun;

// Directions 1 and 2 share the upright box, 8 by 11 pixels; other cannon directions lay it flat,
// 11 by 8. Quad cannons use 6 by 6. The direction is read from the loaded level, not from the
// followed run.
Rect erase_box(const Hazard& h, const game::GameState& st, int x, int y) {
  if (!h.cannon) return {x, y, x + 5, y + 5};
  const int dir = st.cannons[static_cast<std::size_t>(h.index)].move_dir;
  return (dir == 1 || dir == 2) ? Rect{x, y, x + 7, y + 10} : Rect{x, y, x + 10, y + 7};
}

// Differs from erase_box just for a flat cannon, where it is one pixel wider.
Rect guard_box(const Hazard& h, const game::GameState& st, int x, int y) {
  if (!h.cannon) return {x, y, x + 5, y + 5};
  const int dir = st.cannons[static_cast<std::size_t>(h.index)].move_dir;
  return (dir == 1 || dir == 2) ? Rect{x, y, x + 7, y + 10} : Rect{x, y, x + 11, y + 7};
}

// The shots a hazard at (x, y) fires: where each is first drawn.
std::vector<std::pair<const char*, Rect>> shot_rects(const Hazard& h, const game::GameState& st, int x, int y) {
  std::vector<std::pair<const char*, Rect>> rects;
  for (const ShotStart& s : shot_starts(st, h.cannon, h.index, x, y)) {
    rects.push_back({s.what, image_rect(st.sprite(s.direction <= 2 ? Sprite::LV : Sprite::LASER), s.x, s.y)});
  }
  return rects;
}

std::string hazard_name(const Hazard& h) { return (h.cannon ? "cannon " : "quad cannon ") + std::to_string(h.index); }

}  // namespace

// Follows the moving hazards first and holds each place they reach against the fixed pictures, the
// screen edges for their shots, and the paths of hazards followed earlier. Hazards that were not
// followed then get the shot test alone, from where they stand.
void check_hazard_paths(const LoadedLevel& level, Services& scratch, Problems& problems) {
  const game::GameState& st = level.game.state;
  const auto& pictures = level.pictures;
  // What stays where it is while the hazards travel.
  const OwnerGrid fixed = lay_pictures(pictures, [](const ObjectPicture& p) {
    return !p.moving_hazard && p.role != Role::PLAYER_BOX && p.name != "the player";
  });
  std::vector<Hazard> hazards;
  for (const ObjectPicture& p : pictures) {
    if (!p.moving_hazard || p.role != Role::IMAGE) continue;
    // The sign of hazard tells the two kinds apart: 3 is cannon 3, -2 is quad cannon 2.
    hazards.push_back(follow_hazard(level.game, p.hazard > 0, p.hazard > 0 ? p.hazard : -p.hazard, scratch));
  }
  auto report = [&](const Hazard& h, std::string message) {
    if (h.cannon) problems.add_for(is_cannon_kind, h.index, std::move(message));
    else problems.add_for([](float kind) { return kind == KIND_QUAD; }, h.index, std::move(message));
  };
  // Scans row by row and returns the first covered pixel, or -1 when there is none. The rectangle
  // is clamped to the screen, so parts outside it are not looked up. With outline set, a picture
  // lying wholly inside the border goes unnoticed.
  auto first_fixed = [&](const Rect& r, bool outline) -> std::pair<int, std::string> {
    for (int y = std::max(r.y1, 0); y <= std::min(r.y2, SCREEN_HEIGHT - 1); ++y) {
      for (int x = std::max(r.x1, 0); x <= std::min(r.x2, SCREEN_WIDTH - 1); ++x) {
        if (outline && x != r.x1 && x != r.x2 && y != r.y1 && y != r.y2) continue;
        const int i = fixed.at(x, y);
        if (fixed.count[i] > 0) return {i, pictures[static_cast<std::size_t>(fixed.first(i))].name + " at " + at(x, y)};
      }
    }
    return {-1, ""};
  };
  std::vector<int> swept(SCREEN_WIDTH * SCREEN_HEIGHT, -1);  // the first hazard over each pixel
  // Holds pairs already reported, so two paths sharing many pixels give one message. The earlier
  // hazard comes first in each pair, since a pixel keeps its first owner.
  std::set<std::pair<int, int>> crossings;
  std::set<std::pair<bool, int>> followed;
  for (std::size_t k = 0; k < hazards.size(); ++k) {
    const Hazard& h = hazards[k];
    followed.insert({h.cannon, h.index});
    if (!h.failure.empty()) report(h, h.failure);
    // One message of each sort per hazard; otherwise a long path over one picture would repeat it
    // at place after place.
    bool erased = false, boxed = false, shot = false;
    for (const auto& [x, y] : h.places) {
      const Rect e = erase_box(h, st, x, y);
      if (!erased && on_screen(e)) {
        if (auto hit = first_fixed(e, false); hit.first >= 0) {
          report(h, "travelling to " + at(x, y) + " it erases " + hit.second);
          erased = true;
        }
      }
      // The erase box decides here too, so a guard box one pixel over the right edge is still
      // tested, on its visible part.
      if (!boxed && on_screen(e)) {
        if (auto hit = first_fixed(guard_box(h, st, x, y), true); hit.first >= 0) {
          report(h, "stopped by a terminal at " + at(x, y) + ", its guard box covers " + hit.second);
          boxed = true;
        }
      }
      for (const auto& [what, r] : shot_rects(h, st, x, y)) {
        if (!shot && !on_screen(r)) {
          report(h, std::string("at ") + at(x, y) + " " + what + " would start off the screen: the game stops");
          shot = true;
        }
      }
      // Clamping keeps the index inside swept when a place lies partly off the screen.
      for (int py = std::max(e.y1, 0); py <= std::min(e.y2, SCREEN_HEIGHT - 1); ++py) {
        for (int px = std::max(e.x1, 0); px <= std::min(e.x2, SCREEN_WIDTH - 1); ++px) {
          int& owner = swept[static_cast<std::size_t>(py * SCREEN_WIDTH + px)];
          const int self = static_cast<int>(k);
          if (owner < 0) owner = self;
          else if (owner != self && crossings.insert({owner, self}).second) {
            report(h, "its path crosses the path of " + hazard_name(hazards[static_cast<std::size_t>(owner)]) + " at " +
                          at(px, py) + ": the two erase and mix each other");
          }
        }
      }
    }
  }
  // Standing hazards fire too: their shots start where they stand.
  for (int i = 1; i <= st.cannon_count; ++i) {
    // The flag in the key keeps cannon 2 and quad cannon 2 apart, as both kinds count from 1.
    if (followed.count({true, i})) continue;
    const game::Cannon& c = st.cannons[static_cast<std::size_t>(i)];
    // A run with a single place, made so that shot_rects and report can be used unchanged.
    Hazard h{true, i, {{c.x, c.y}}, {}};
    for (const auto& [what, r] : shot_rects(h, st, c.x, c.y)) {
      if (!on_screen(r)) report(h, std::string(what) + " would start off the screen: the game stops");
    }
  }
  for (int q = 1; q <= st.quad_count; ++q) {
    const game::QuadCannon& quad = st.quad_cannons[static_cast<std::size_t>(q)];
    if (quad.wp_count == 0 || followed.count({false, q})) continue;
    Hazard h{false, q, {{quad.x, quad.y}}, {}};
    for (const auto& [what, r] : shot_rects(h, st, quad.x, quad.y)) {
      if (!on_screen(r)) report(h, std::string("at its start ") + what + " would start off the screen: the game stops");
    }
  }
}

}  // namespace vortan::levels
