#include "routes/walk_map.hpp"

#include <deque>

#include "game/assets/hazard_boxes.hpp"
#include "game/player/cards.hpp"
#include "game/player/movement.hpp"
#include "game/player/terminals.hpp"

namespace vortan::routes {

namespace {

bool blocks(int colour) {
  return colour == game::COLOUR_WALL || colour == game::COLOUR_GUARD_BOX || colour == game::COLOUR_FORCE_FIELD ||
         colour == game::COLOUR_TERMINAL || colour == game::COLOUR_EXIT;
}

// Draws a line or box outline into the map with the services' own rules
// (both ends included, the way draw_line and draw_box do).
void mark_line(std::vector<std::uint8_t>& pixels, int x1, int y1, int x2, int y2, int colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (x1 >= 0 && x1 < SCREEN_WIDTH && y1 >= 0 && y1 < SCREEN_HEIGHT) {
      pixels[static_cast<std::size_t>(y1 * SCREEN_WIDTH + x1)] = static_cast<std::uint8_t>(colour);
    }
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void mark_box(std::vector<std::uint8_t>& pixels, int x1, int y1, int x2, int y2, int colour) {
  mark_line(pixels, x1, y1, x2, y1, colour);
  mark_line(pixels, x1, y2, x2, y2, colour);
  mark_line(pixels, x1, y1, x1, y2, colour);
  mark_line(pixels, x2, y1, x2, y2, colour);
}

}  // namespace

WalkMap::WalkMap(const game::Game& g) : pixels_(SCREEN_WIDTH * SCREEN_HEIGHT, 0), free_(PLACES, 0) {
  const Machine& m = g.services.machine();
  const game::GameState& st = g.state;
  // Walls, terminals and the exit are never redrawn or moved: the screen
  // shows them. Fields and guard boxes come from the tables.
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      const int c = m.pixel(x, y);
      if (c == game::COLOUR_WALL || c == game::COLOUR_TERMINAL || c == game::COLOUR_EXIT) {
        pixels_[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = static_cast<std::uint8_t>(c);
      }
    }
  }
  for (int f = 1; f <= st.force_field_count; ++f) {
    const game::ForceField& ff = st.force_fields[static_cast<std::size_t>(f)];
    if (ff.on == 1) mark_line(pixels_, ff.x1, ff.y1, ff.x2, ff.y2, game::COLOUR_FORCE_FIELD);
  }
  const auto mark_guard_box = [this](const game::PixelBox& box) {
    if (!box.empty()) mark_box(pixels_, box.x1, box.y1, box.x2, box.y2, game::COLOUR_GUARD_BOX);
  };
  for (int i = 1; i <= st.cannon_count; ++i) {
    const game::Cannon& c = st.cannons[static_cast<std::size_t>(i)];
    if (c.moving == 0) mark_guard_box(game::cannon_guard_box(c, c.x, c.y));
  }
  for (int q = 1; q <= st.quad_count; ++q) {
    const game::QuadCannon& quad = st.quad_cannons[static_cast<std::size_t>(q)];
    if (quad.moving == 0) mark_guard_box(game::quad_guard_box(quad.x, quad.y));
  }
  // A place is free when its 8 x 8 box holds no blocking pixel: a running
  // count over each row, then over the columns of boxes.
  std::vector<int> rows(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    int run = 0;
    for (int x = SCREEN_WIDTH - 1; x >= 0; --x) {
      run = blocks(pixels_[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]) ? 0 : run + 1;
      rows[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = run;  // free pixels from x rightwards
    }
  }
  for (int x = MIN_X; x <= MAX_X; ++x) {
    for (int y = MIN_Y; y <= MAX_Y; ++y) {
      bool ok = true;
      for (int dy = 0; dy < 8 && ok; ++dy) ok = rows[static_cast<std::size_t>((y + dy) * SCREEN_WIDTH + x)] >= 8;
      free_[at(x, y)] = ok;
    }
  }
}

int WalkMap::colour(int x, int y) const {
  if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return 0;
  return pixels_[static_cast<std::size_t>(y * SCREEN_WIDTH + x)];
}

bool WalkMap::free(int x, int y) const {
  return x >= MIN_X && x <= MAX_X && y >= MIN_Y && y <= MAX_Y && free_[at(x, y)] != 0;
}

int WalkMap::probe(int x, int y, int direction, int* px, int* py) const {
  // The mover's own probe of the eight pixels just beyond the leading edge.
  const game::StepProbe met =
      game::probe_step_with([this](float cx, float cy) { return colour(static_cast<int>(cx), static_cast<int>(cy)); },
                            static_cast<float>(x), static_cast<float>(y), direction);
  if (met.colour != 0) {
    if (px) *px = static_cast<int>(met.x);
    if (py) *py = static_cast<int>(met.y);
  }
  return met.colour;
}

bool step(const WalkMap& map, Place p, int direction, Place& next) {
  next = p;
  if (direction == 1) next.y -= 1;
  if (direction == 2) next.y += 1;
  if (direction == 3) next.x -= 1;
  if (direction == 4) next.x += 1;
  return map.free(next.x, next.y);
}

std::vector<int> WalkMap::distances_to(const std::vector<Place>& goals) const {
  std::vector<int> d(PLACES, UNREACHED);
  std::deque<Place> queue;
  for (const Place& g : goals) {
    if (free(g.x, g.y) && d[at(g.x, g.y)] == UNREACHED) {
      d[at(g.x, g.y)] = 0;
      queue.push_back(g);
    }
  }
  // Steps are reversible (both ends free), so the search runs backwards
  // over the same neighbours.
  while (!queue.empty()) {
    const Place p = queue.front();
    queue.pop_front();
    for (int dir = 1; dir <= 4; ++dir) {
      Place n;
      if (step(*this, p, dir, n) && d[at(n.x, n.y)] == UNREACHED) {
        d[at(n.x, n.y)] = d[at(p.x, p.y)] + 1;
        queue.push_back(n);
      }
    }
  }
  return d;
}

std::vector<int> WalkMap::distances_from(Place from) const { return distances_to({from}); }

std::vector<Action> WalkMap::actions(const game::Game& g) const {
  const game::GameState& st = g.state;
  std::vector<Action> out;
  // Cards: leaving any free place on the card (the pick-up's own test: the
  // player's top-left strictly inside the card's square).
  for (int k = 1; k <= game::MAX_CARDS; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (st.card_x[kk] == 0 && st.card_y[kk] == 0) continue;
    const int cx = static_cast<int>(st.card_x[kk]), cy = static_cast<int>(st.card_y[kk]);
    for (int y = cy; y <= cy + 6; ++y) {
      for (int x = cx; x <= cx + 6; ++x) {
        if (free(x, y) && game::on_card(st, k, static_cast<float>(x), static_cast<float>(y)))
          out.push_back({Action::Kind::CARD, k, {x, y}, 0});
      }
    }
  }
  // Terminals and the exit: a free place whose probe in a direction meets
  // their colour before any other.
  for (int y = MIN_Y; y <= MAX_Y; ++y) {
    for (int x = MIN_X; x <= MAX_X; ++x) {
      if (!free(x, y)) continue;
      for (int dir = 1; dir <= 4; ++dir) {
        int px = 0, py = 0;
        const int c = probe(x, y, dir, &px, &py);
        if (c == game::COLOUR_EXIT) {
          out.push_back({Action::Kind::EXIT, 0, {x, y}, dir});
        } else if (c == game::COLOUR_TERMINAL) {
          // The terminal the game's own touch finds there.
          const int t =
              game::terminal_touched(st, static_cast<float>(px), static_cast<float>(py), static_cast<float>(dir));
          if (t >= 1) out.push_back({Action::Kind::TERMINAL, t, {x, y}, dir});
        }
      }
    }
  }
  return out;
}

}  // namespace vortan::routes
