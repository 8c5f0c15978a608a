#include "levelcheck/player_walk.hpp"

#include <algorithm>
#include <cmath>
#include <queue>
#include <tuple>
#include <utility>

#include "game/core/main_pass.hpp"
#include "game/core/status_line.hpp"
#include "game/hazards/damage.hpp"
#include "game/player/cards.hpp"
#include "game/player/movement.hpp"
#include "game/player/terminals.hpp"

namespace vortan::levels {

namespace {}  // namespace

ScreenReader::ScreenReader(const Machine& m, int x1, int y1, int x2, int y2)
    : screen(m),
      x1_(std::clamp(x1, 0, SCREEN_WIDTH)),
      y1_(std::clamp(y1, 0, SCREEN_HEIGHT)),
      width_(std::clamp(x2 + 1, 0, SCREEN_WIDTH) - x1_),
      height_(std::clamp(y2 + 1, 0, SCREEN_HEIGHT) - y1_) {
  if (width_ <= 0 || height_ <= 0) {
    width_ = height_ = 0;
    return;
  }
  rows_.assign(static_cast<std::size_t>(height_ * (width_ + 1)), 0);
  columns_.assign(static_cast<std::size_t>(width_ * (height_ + 1)), 0);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::uint16_t mark = game::meets_the_mover(m.pixel(x1_ + x, y1_ + y)) ? 1 : 0;
      const auto row = static_cast<std::size_t>(y * (width_ + 1) + x);
      const auto column = static_cast<std::size_t>(x * (height_ + 1) + y);
      rows_[row + 1] = static_cast<std::uint16_t>(rows_[row] + mark);
      columns_[column + 1] = static_cast<std::uint16_t>(columns_[column] + mark);
    }
  }
}

bool ScreenReader::clear(int x, int y, bool along_column) const {
  // Off the screen the probe reads nothing it acts on; the whole screen is
  // the rectangle unless one was given.
  const int along = along_column ? y : x, across = along_column ? x : y;
  if (across < 0 || across >= (along_column ? SCREEN_WIDTH : SCREEN_HEIGHT)) return true;
  const int from = std::max(along, 0), to = std::min(along + 8, along_column ? SCREEN_HEIGHT : SCREEN_WIDTH);
  if (from >= to) return true;
  const int start = along_column ? y1_ : x1_, length = along_column ? height_ : width_;
  const int offset = across - (along_column ? x1_ : y1_);
  if (offset < 0 || offset >= (along_column ? width_ : height_) || from < start || to > start + length) return false;
  const auto& counts = along_column ? columns_ : rows_;
  const auto at = static_cast<std::size_t>(offset * (length + 1));
  return counts[at + static_cast<std::size_t>(to - start)] == counts[at + static_cast<std::size_t>(from - start)];
}

Step step_from(const ScreenReader& read, int place, int direction) {
  Step step;
  const int x = place_x(place), y = place_y(place);
  if (game::step_refused(static_cast<float>(x), static_cast<float>(y), direction)) return step;
  step.refused = false;
  // The pixels the probe reads: the row just above or below, or the column
  // just left or right.
  const bool along_column = direction == game::DIR_LEFT || direction == game::DIR_RIGHT;
  const int px = direction == game::DIR_LEFT ? x - 1 : direction == game::DIR_RIGHT ? x + 8 : x;
  const int py = direction == game::DIR_UP ? y - 1 : direction == game::DIR_DOWN ? y + 8 : y;
  if (!read.clear(px, py, along_column)) {
    step.met = game::probe_step_with(read, static_cast<float>(x), static_cast<float>(y), direction);
    if (step.met.colour != 0) return step;
  }
  const int nx = x + (direction == game::DIR_LEFT ? -1 : direction == game::DIR_RIGHT ? 1 : 0);
  const int ny = y + (direction == game::DIR_UP ? -1 : direction == game::DIR_DOWN ? 1 : 0);
  if (in_playfield(nx, ny)) step.to = place_of(nx, ny);
  return step;
}

namespace {

// What a step from place p that is not free meets: the exit, a terminal
// (touched with the health he has there) or a field.
void meet(Walk& w, const game::GameState& st, const game::StepProbe& met, int p, int dir, float health) {
  if (met.colour == game::COLOUR_EXIT) {
    w.exit = true;
  } else if (met.colour == game::COLOUR_TERMINAL) {
    const int t = game::terminal_touched(st, met.x, met.y, static_cast<float>(dir));
    if (t >= 1 && t <= game::MAX_TERMINALS) w.touches.push_back({t, p, dir, health});
  } else if (met.colour == game::COLOUR_FORCE_FIELD) {
    w.field = true;
  }
}

// Each step from place p: `met` for one that meets something, `free` with
// the place it leads to (-1 off the playfield) for a free one. True when
// some step is free.
template <typename Met, typename Free>
bool each_step(const ScreenReader& read, int p, Met met, Free free) {
  bool stepped = false;
  for (int dir = 1; dir <= 4; ++dir) {
    const Step step = step_from(read, p, dir);
    if (step.refused) continue;
    if (step.met.colour != 0) {
      met(step.met, dir);
      continue;
    }
    stepped = true;
    free(step.to);
  }
  return stepped;
}

// The cards lying in the level that a walk has not taken yet, and the
// places on one of them (by the pick-up's own test), where a step takes it.
struct CardsLeft {
  bool seen[game::MAX_CARDS + 1] = {};
  int left = 0;
  std::vector<char> on_a_card;
  explicit CardsLeft(const game::GameState& st) : on_a_card(WALK_PLACES, 0) {
    for (int k = 1; k <= game::MAX_CARDS; ++k) {
      const auto kk = static_cast<std::size_t>(k);
      seen[k] = st.card_x[kk] == 0 && st.card_y[kk] == 0;
      if (seen[k]) continue;
      ++left;
      const game::PixelBox square = game::card_erase_box(st.card_x[kk], st.card_y[kk]);
      for (int y = square.y1; y <= square.y2; ++y) {
        for (int x = square.x1; x <= square.x2; ++x) {
          if (in_playfield(x, y) && game::on_card(st, k, static_cast<float>(x), static_cast<float>(y)))
            on_a_card[static_cast<std::size_t>(place_of(x, y))] = 1;
        }
      }
    }
  }
};

// A free step from a place on a card takes it.
void take_cards(Walk& w, const game::GameState& st, CardsLeft& cards, int p, float health) {
  if (cards.on_a_card[static_cast<std::size_t>(p)] == 0) return;
  for (int k = 1; k <= game::MAX_CARDS && cards.left > 0; ++k) {
    if (cards.seen[k] || !game::on_card(st, k, static_cast<float>(place_x(p)), static_cast<float>(place_y(p))))
      continue;
    cards.seen[k] = true;
    --cards.left;
    w.cards.push_back(k);
    w.card_places.push_back(p);
    w.card_health.push_back(health);
  }
}

}  // namespace

Walk walk_from(const game::Game& g, int from) {
  const game::GameState& st = g.state;
  Walk w;
  w.reached.assign(WALK_PLACES, false);
  CardsLeft cards(st);
  const ScreenReader read{g.services.machine()};
  std::vector<int> queue{from};
  queue.reserve(WALK_PLACES);
  w.reached[static_cast<std::size_t>(from)] = true;
  w.first = from;
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const int p = queue[next];
    w.first = std::min(w.first, p);
    const bool stepped = each_step(
        read, p, [&](const game::StepProbe& met, int dir) { meet(w, st, met, p, dir, game::FULL_HEALTH); },
        [&](int n) {
          if (n >= 0 && !w.reached[static_cast<std::size_t>(n)]) {
            w.reached[static_cast<std::size_t>(n)] = true;
            queue.push_back(n);
          }
        });
    if (stepped) take_cards(w, st, cards, p, game::FULL_HEALTH);
  }
  return w;
}

float regen_per_pass() {
  // A point a second, a pass lasting its time at the default speed.
  const double passes_a_point = std::ceil(game::HEALTH_REGEN_SECONDS / game::pass_seconds(game::DEFAULT_SPEED));
  return game::HEALTH_REGEN_POINTS / static_cast<float>(passes_a_point);
}

Walk walk_alive(const game::Game& g, int from, float health, const DangerMap& danger) {
  const game::GameState& st = g.state;
  const ScreenReader read{g.services.machine()};
  const float regen = regen_per_pass();
  Walk w;
  w.reached.assign(WALK_PLACES, false);
  std::vector<float> best(WALK_PLACES, -1.0f);
  CardsLeft cards(st);
  std::vector<char> done(WALK_PLACES, 0);
  // Places reached with full health, the most there is, come first and in
  // any order; the others by their health, the most first.
  std::vector<int> full;
  std::priority_queue<std::pair<float, int>> queue;
  const auto push = [&](float bound, int p) {
    if (bound >= game::FULL_HEALTH) full.push_back(p);
    else queue.push({bound, p});
  };
  const float first = std::min(health, game::FULL_HEALTH);
  w.reached[static_cast<std::size_t>(from)] = true;
  w.first = from;
  w.lethal = danger.cost[static_cast<std::size_t>(from)] > regen;
  if (first >= 0) {
    best[static_cast<std::size_t>(from)] = first;
    push(first, from);
  }
  while (!full.empty() || !queue.empty()) {
    float bound = game::FULL_HEALTH;
    int p = 0;
    if (!full.empty()) {
      p = full.back();
      full.pop_back();
    } else {
      std::tie(bound, p) = queue.top();
      queue.pop();
    }
    if (done[static_cast<std::size_t>(p)] != 0 || bound < best[static_cast<std::size_t>(p)]) continue;
    done[static_cast<std::size_t>(p)] = 1;
    // Standing still where health comes back faster than shots take it.
    if (regen > danger.cost[static_cast<std::size_t>(p)]) bound = game::FULL_HEALTH;
    w.lethal = w.lethal || danger.cost[static_cast<std::size_t>(p)] > regen;
    w.first = std::min(w.first, p);
    const bool stepped = each_step(
        read, p, [&](const game::StepProbe& met, int dir) { meet(w, st, met, p, dir, bound); },
        [&](int n) {
          if (n < 0) return;
          const auto nn = static_cast<std::size_t>(n);
          const float next = std::min(game::FULL_HEALTH, bound + regen) - danger.cost[nn];
          if (next >= 0 && next > best[nn] && done[nn] == 0) {
            best[nn] = next;
            w.reached[nn] = true;
            push(next, n);
          }
        });
    if (stepped) take_cards(w, st, cards, p, bound);
  }
  return w;
}

bool stands_clear(const Machine& screen, int place) {
  const int x = place_x(place), y = place_y(place);
  for (int py = y; py < y + 8 && py < SCREEN_HEIGHT; ++py) {
    for (int px = x; px < x + 8 && px < SCREEN_WIDTH; ++px) {
      const int c = screen.pixel(px, py);
      if (c == game::COLOUR_WALL || c == game::COLOUR_GUARD_BOX || c == game::COLOUR_EXIT ||
          c == game::COLOUR_TERMINAL || c == game::COLOUR_FORCE_FIELD) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace vortan::levels
