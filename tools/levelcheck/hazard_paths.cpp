// Every place a travelling hazard reaches, found by running the game's own
// patrol and travel steps on a copy of the loaded level.
#include <set>
#include <tuple>

#include "game/hazards/cannons.hpp"
#include "game/hazards/quads.hpp"
#include "levelcheck/level_rules.hpp"

namespace vortan::levels {

namespace {

using game::Sprite;

// Longest run looked at: a track or route the width of the screen, fifteen
// times over, with room to spare.
constexpr int MAX_PASSES = 12000;

struct Rect {
  int x1, y1, x2, y2;
};

bool on_screen(const Rect& r) { return r.x1 >= 0 && r.y1 >= 0 && r.x2 < SCREEN_WIDTH && r.y2 < SCREEN_HEIGHT; }
std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

Rect image_rect(const SpriteImage& image, int x, int y) { return {x, y, x + image.width - 1, y + image.height - 1}; }

struct Hazard {
  bool cannon = true;
  int index = 0;
  std::vector<std::pair<int, int>> places;  // every top-left it stands on
  std::string failure;                      // what stopped the run, if anything
};

// Runs the hazard alone (the others stand still, the player is far away)
// until its state repeats.
Hazard follow(const game::Game& loaded, bool cannon, int index, Services& scratch) {
  Hazard h{cannon, index, {}, {}};
  game::Game g{scratch, loaded.build, loaded.state};
  scratch.machine().pixels = loaded.services.machine().pixels;
  game::GameState& st = g.state;
  st.player_x = -10000;
  st.player_y = -10000;
  for (int i = 1; i <= st.cannon_count; ++i) st.cannons[static_cast<std::size_t>(i)].moving = cannon && i == index;
  for (int q = 1; q <= st.quad_count; ++q) st.quad_cannons[static_cast<std::size_t>(q)].moving = !cannon && q == index;
  std::set<std::tuple<int, int, int, int>> states;
  for (int pass = 0; pass <= MAX_PASSES; ++pass) {
    int x, y, dir, next = 0;
    if (cannon) {
      const game::Cannon& c = st.cannons[static_cast<std::size_t>(index)];
      x = c.x, y = c.y, dir = c.move_dir;
    } else {
      const game::QuadCannon& q = st.quad_cannons[static_cast<std::size_t>(index)];
      x = q.x, y = q.y, dir = q.move_dir, next = q.next_wp;
    }
    h.places.emplace_back(x, y);
    if (!states.insert({x, y, dir, next}).second) break;
    try {
      if (cannon) game::update_cannons(g);
      else game::update_quads(g);
    } catch (const ServiceError& error) {
      h.failure = "after " + std::to_string(pass + 1) + " passes, moving on from " + at(x, y) + ", the game stops: " +
                  error.text();
      break;
    }
    if (pass == MAX_PASSES) h.failure = "it does not come back to where it started";
  }
  return h;
}

Rect erase_box(const Hazard& h, const game::GameState& st, int x, int y) {
  if (!h.cannon) return {x, y, x + 5, y + 5};
  const int dir = st.cannons[static_cast<std::size_t>(h.index)].move_dir;
  return (dir == 1 || dir == 2) ? Rect{x, y, x + 7, y + 10} : Rect{x, y, x + 10, y + 7};
}

Rect guard_box(const Hazard& h, const game::GameState& st, int x, int y) {
  if (!h.cannon) return {x, y, x + 5, y + 5};
  const int dir = st.cannons[static_cast<std::size_t>(h.index)].move_dir;
  return (dir == 1 || dir == 2) ? Rect{x, y, x + 7, y + 10} : Rect{x, y, x + 11, y + 7};
}

// The shots a hazard at (x, y) fires: where each is first drawn.
std::vector<std::pair<const char*, Rect>> shot_rects(const Hazard& h, const game::GameState& st, int x, int y) {
  const SpriteImage& lv = st.sprite(Sprite::LV);
  const SpriteImage& laser = st.sprite(Sprite::LASER);
  if (h.cannon) {
    switch (st.cannons[static_cast<std::size_t>(h.index)].facing) {
      case 1: return {{"its shot", image_rect(lv, x + 5, y)}};
      case 2: return {{"its shot", image_rect(lv, x + 5, y + 2)}};
      case 3: return {{"its shot", image_rect(laser, x + 1, y + 5)}};
      default: return {{"its shot", image_rect(laser, x + 2, y + 5)}};
    }
  }
  return {{"its upward shot", image_rect(lv, x + 2, y - 5)},
          {"its downward shot", image_rect(lv, x + 2, y + 4)},
          {"its leftward shot", image_rect(laser, x - 4, y + 2)},
          {"its rightward shot", image_rect(laser, x + 4, y + 2)}};
}

std::string hazard_name(const Hazard& h) {
  return (h.cannon ? "cannon " : "quad cannon ") + std::to_string(h.index);
}

}  // namespace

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
    hazards.push_back(follow(level.game, p.hazard > 0, p.hazard > 0 ? p.hazard : -p.hazard, scratch));
  }
  auto report = [&](const Hazard& h, std::string message) {
    if (h.cannon) problems.add_for(is_cannon_kind, h.index, std::move(message));
    else problems.add_for([](float kind) { return kind == KIND_QUAD; }, h.index, std::move(message));
  };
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
  std::set<std::pair<int, int>> crossings;
  std::set<std::pair<bool, int>> followed;
  for (std::size_t k = 0; k < hazards.size(); ++k) {
    const Hazard& h = hazards[k];
    followed.insert({h.cannon, h.index});
    if (!h.failure.empty()) report(h, h.failure);
    bool erased = false, boxed = false, shot = false;
    for (const auto& [x, y] : h.places) {
      const Rect e = erase_box(h, st, x, y);
      if (!erased && on_screen(e)) {
        if (auto hit = first_fixed(e, false); hit.first >= 0) {
          report(h, "travelling to " + at(x, y) + " it erases " + hit.second);
          erased = true;
        }
      }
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
      for (int py = std::max(e.y1, 0); py <= std::min(e.y2, SCREEN_HEIGHT - 1); ++py) {
        for (int px = std::max(e.x1, 0); px <= std::min(e.x2, SCREEN_WIDTH - 1); ++px) {
          int& owner = swept[static_cast<std::size_t>(py * SCREEN_WIDTH + px)];
          const int self = static_cast<int>(k);
          if (owner < 0) owner = self;
          else if (owner != self && crossings.insert({owner, self}).second) {
            report(h, "its path crosses the path of " + hazard_name(hazards[static_cast<std::size_t>(owner)]) +
                          " at " + at(px, py) + ": the two erase and mix each other");
          }
        }
      }
    }
  }
  // Standing hazards fire too: their shots start where they stand.
  for (int i = 1; i <= st.cannon_count; ++i) {
    if (followed.count({true, i})) continue;
    const game::Cannon& c = st.cannons[static_cast<std::size_t>(i)];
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
