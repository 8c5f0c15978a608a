#include "routes/route_driver.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "game/core/main_pass.hpp"
#include "game/player/movement.hpp"

namespace vortan::routes {

namespace {

constexpr std::array<const char*, 5> ARROW = {"", "UP", "DOWN", "LEFT", "RIGHT"};
constexpr std::array<int, 5> SCAN = {0, game::SCAN_UP, game::SCAN_DOWN, game::SCAN_LEFT, game::SCAN_RIGHT};
constexpr int NO_ARROW = game::SCAN_UP | 0x80;  // a released key's code: no move
// A death weighs as much as the health of a whole life and more.
constexpr int DEATH_WEIGHT = 150;
// The colours of pictures nothing may wear away: terminals and the exit.
constexpr int COLOUR_TERMINAL = 5, COLOUR_EXIT = 33;

}  // namespace

RouteDriver::RouteDriver(game::Game& g, DriverSettings settings)
    : g_(g),
      settings_(settings),
      trial_services_(trial_backend_, "", g.services.file_places()),
      trial_game_{trial_services_, g.build, {}} {
  trial_backend_.set_start_time_of_day(g.services.backend().start_time_of_day());
}

Driver RouteDriver::callbacks() {
  return {[this](RouteBackend& b) { on_poll(b); }, [this](RouteBackend& b) { on_wait_for_input(b); },
          [this](RouteBackend& b, std::string_view text) { on_print(b, text); }};
}

void RouteDriver::on_print(RouteBackend& b, std::string_view text) {
  if (text == "Accessing...") {
    // Let go at once, or the next pass walks into the terminal again.
    release_next_poll_ = true;
    ++stats_.things_done;
  } else if (text == "Code?") {
    // The level is being left: the code is the last thing sent.
    answering_code_ = true;
    stats_.exit_lives = static_cast<int>(g_.state.lives);
    stats_.exit_health = static_cast<int>(g_.state.health);
    b.hold_arrow("");
    b.type(g_.state.level_code, 0.05);
  } else if (text == "Correct!") {
    stats_.finished = true;
    b.end_run();
  } else if (text == "Incorrect!") {
    stats_.failure = "the code was refused";
    b.end_run();
  } else if (text == "Game Over!!!") {
    stats_.failure = "game over";
    b.end_run();
  } else if (text == "Lives:") {
    ++stats_.deaths;
    b.hold_arrow("");
  }
}

void RouteDriver::on_wait_for_input(RouteBackend& b) {
  // The code being typed waits for its own keys.
  if (answering_code_) return;
  // The intro, or the key after a death: a short press of the space bar.
  b.hold_arrow("");
  b.press("SPACE", 0.05);
  b.release("SPACE", 0.1);
  playing_ = true;
}

void RouteDriver::on_poll(RouteBackend& b) {
  if (answering_code_) return;
  if (release_next_poll_) {
    release_next_poll_ = false;
    b.hold_arrow("");
    return;
  }
  // Play starts once the intro is answered and the level has placed the
  // player.
  if (!playing_ || g_.state.start_y < MIN_Y) return;
  // A pass starts with its key read, the first poll after the delay that
  // ended the pass before.
  if (b.polls_since_wait() != 1) return;
  play_pass(b);
}

bool RouteDriver::replan() {
  plan_ = plan_next_step(g_);
  key_of_state_ = switch_state(g_.state);
  if (!plan_) return false;
  std::vector<Place> goals;
  for (const Action& a : plan_->places) goals.push_back(a.from);
  game::Game view{g_.services, g_.build, g_.state};
  map_.emplace(view);
  distance_ = map_->distances_to(goals);
  best_distance_ = 1 << 30;
  passes_without_progress_ = 0;
  step_started_ = stats_.passes;
  const int x = static_cast<int>(g_.state.player_x), y = static_cast<int>(g_.state.player_y);
  step_distance_ = (x >= MIN_X && x <= MAX_X && y >= MIN_Y && y <= MAX_Y) ? distance_[WalkMap::at(x, y)] : 0;
  return true;
}

int RouteDriver::at_action(const game::GameState& st) const {
  const int x = static_cast<int>(st.player_x), y = static_cast<int>(st.player_y);
  for (const Action& a : plan_->places) {
    if (a.from.x == x && a.from.y == y) return a.kind == Action::Kind::CARD ? -1 : a.direction;
  }
  return 0;
}

int RouteDriver::follow_direction(const game::GameState& st) const {
  const int x = static_cast<int>(st.player_x), y = static_cast<int>(st.player_y);
  if (x < MIN_X || x > MAX_X || y < MIN_Y || y > MAX_Y) return 0;
  const int here = distance_[WalkMap::at(x, y)];
  int best = 0, best_d = here == UNREACHED ? (1 << 30) : here;
  for (int dir = 1; dir <= 4; ++dir) {
    int nx = x + (dir == 3 ? -1 : dir == 4 ? 1 : 0), ny = y + (dir == 1 ? -1 : dir == 2 ? 1 : 0);
    if (nx < MIN_X || nx > MAX_X || ny < MIN_Y || ny > MAX_Y) continue;
    const int d = distance_[WalkMap::at(nx, ny)];
    if (d != UNREACHED && d < best_d) best_d = d, best = dir;
  }
  return best;
}

game::GameState& RouteDriver::start_copy() {
  Machine& m = trial_services_.machine();
  m = g_.services.machine();
  m.key_queue.clear();
  m.quit_requested = m.quit_delivered = false;
  trial_game_.state = g_.state;
  trial_backend_.set_time(g_.services.backend().now());
  return trial_game_.state;
}

void RouteDriver::note_loss(int lost, int x, int y) {
  const double now = g_.services.backend().now();
  if (lost > 0) {
    recent_losses_.emplace_back(now, lost);
    recent_lost_ += lost;
  }
  while (!recent_losses_.empty() && recent_losses_.front().first <= now - 1.0) {
    recent_lost_ -= recent_losses_.front().second;
    recent_losses_.pop_front();
  }
  if (recent_lost_ > stats_.worst_second) {
    stats_.worst_second = recent_lost_;
    stats_.worst_x = x;
    stats_.worst_y = y;
  }
}

int RouteDriver::hits_standing_at_start() {
  Machine& m = trial_services_.machine();
  game::GameState& st = start_copy();
  // Put back at the start as a death puts the player.
  trial_services_.fill_box(st.player_x, st.player_y, st.player_x + 7, st.player_y + 7, 0);
  st.player_x = st.start_x;
  st.player_y = st.start_y;
  st.player_dir = st.start_dir;
  game::draw_player(trial_game_, st.player_dir);
  const double end = trial_backend_.now() + settings_.start_watch_seconds;
  int hits = 0;
  while (trial_backend_.now() < end) {
    const float health = st.health, lives = st.lives;
    m.scan_code = NO_ARROW;
    try {
      game::run_pass(trial_game_);
    } catch (const QuitRequested&) {
      return hits + DEATH_WEIGHT;  // a death waits for a key the copy never gets
    } catch (const ProgramEnd&) {
      return hits + DEATH_WEIGHT;
    }
    if (st.lives < lives) return hits + DEATH_WEIGHT;
    if (st.health < health) ++hits;
  }
  return hits;
}

void RouteDriver::note_worn_pixels() {
  const Machine& m = g_.services.machine();
  if (worn_.empty()) {
    for (std::size_t i = 0; i < m.pixels.size(); ++i) {
      if (m.pixels[i] == COLOUR_TERMINAL || m.pixels[i] == COLOUR_EXIT) kept_pixels_.push_back(i);
    }
    worn_.assign(kept_pixels_.size(), false);
    return;
  }
  for (std::size_t k = 0; k < kept_pixels_.size(); ++k) {
    if (!worn_[k] && m.pixels[kept_pixels_[k]] == 0) {
      worn_[k] = true;
      ++stats_.worn_pixels;
    }
  }
}

int RouteDriver::trial(int first, int hold, int* distance_left) {
  Machine& m = trial_services_.machine();
  game::GameState& st = start_copy();
  int lost = 0;
  for (int pass = 0; pass < settings_.lookahead_passes; ++pass) {
    int dir = pass < hold ? first : follow_direction(st);
    if (pass >= hold) {
      const int act = at_action(st);
      if (act != 0) break;  // the plan step is reached: stop looking
    }
    const float health = st.health, lives = st.lives;
    m.scan_code = dir >= 1 && dir <= 4 ? SCAN[static_cast<std::size_t>(dir)] : NO_ARROW;
    try {
      game::run_pass(trial_game_);
    } catch (const QuitRequested&) {
      // A death waits for a key, which the copy never gets.
      lost += DEATH_WEIGHT;
      break;
    } catch (const ProgramEnd&) {
      lost += DEATH_WEIGHT;
      break;
    }
    if (st.lives < lives) {
      lost += DEATH_WEIGHT;
      break;
    }
    if (st.health < health) lost += static_cast<int>(health - st.health);
  }
  const int x = static_cast<int>(st.player_x), y = static_cast<int>(st.player_y);
  *distance_left = (x >= MIN_X && x <= MAX_X && y >= MIN_Y && y <= MAX_Y && distance_[WalkMap::at(x, y)] != UNREACHED)
                       ? distance_[WalkMap::at(x, y)]
                       : 1 << 20;
  return lost;
}

void RouteDriver::play_pass(RouteBackend& b) {
  game::GameState& st = g_.state;
  ++stats_.passes;
  int lost = 0;
  if (st.health < last_health_ && st.lives == last_lives_) {
    lost = static_cast<int>(last_health_ - st.health);
    stats_.damage += lost;
    ++stats_.hits;
  } else if (st.lives < last_lives_) {
    lost = 100;  // a death takes a whole health
  }
  // A death is noted where the player died, not where it starts again.
  const bool died = st.lives < last_lives_;
  if (died) note_loss(lost, last_x_, last_y_);
  else note_loss(lost, static_cast<int>(st.player_x), static_cast<int>(st.player_y));
  last_health_ = st.health;
  last_lives_ = st.lives;
  note_worn_pixels();
  if (stats_.passes > settings_.pass_limit) {
    stats_.failure = "no exit after " + std::to_string(settings_.pass_limit) + " passes";
    b.quit_now();
    return;
  }
  const int x = static_cast<int>(st.player_x), y = static_cast<int>(st.player_y);
  const bool moved_back = std::abs(x - last_x_) + std::abs(y - last_y_) > 1;  // respawned
  if (!died && x == last_x_ && y == last_y_) ++stats_.standing;
  last_x_ = x, last_y_ = y;
  if (!plan_ || moved_back || switch_state(st) != key_of_state_) {
    if (!replan()) {
      stats_.failure = "no way to the exit from (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      b.quit_now();
      return;
    }
  }
  const std::string now_switched = switch_state(st);
  if (settings_.start_watch_seconds > 0 && now_switched != watched_state_) {
    watched_state_ = now_switched;
    const int hits = hits_standing_at_start();
    if (hits > stats_.start_hits) {
      stats_.start_hits = hits;
      stats_.start_hits_pass = stats_.passes;
    }
  }
  const int act = at_action(st);
  int dir = 0;
  if (act > 0) {
    dir = act;  // into the terminal or the exit
  } else {
    const int follow = act < 0 ? 0 : follow_direction(st);
    // Candidates: the plan's step, waiting, and the other free steps.
    std::vector<int> candidates;
    if (follow != 0) candidates.push_back(follow);
    // The map of the plan: it changes only with what is held and switched,
    // on which a new plan is made.
    const WalkMap& map = *map_;
    for (int d = 1; d <= 4; ++d) {
      Place n;
      if (d != follow && step(map, {x, y}, d, n)) candidates.push_back(d);
    }
    if (act < 0) {
      dir = candidates.empty() ? 0 : candidates.front();  // leaving the card's square takes it
    } else if (st.cannon_count + st.quad_count == 0 || settings_.lookahead_passes == 0) {
      dir = follow;
    } else {
      // Patterns tried on a copy: follow the plan; wait a little or a
      // while; step aside a few pixels; each then following the plan. The
      // longer no progress is made, the more a step forward is worth.
      struct Pattern {
        int first, hold;
      };
      std::vector<Pattern> patterns;
      if (follow != 0) patterns.push_back({follow, 1});
      patterns.push_back({0, 6});
      patterns.push_back({0, 24});
      for (int c : candidates) {
        if (c != follow && settings_.step_aside) patterns.push_back({c, 6});
      }
      // Passes spent on this step beyond the walk itself: waiting, and
      // stepping aside and back.
      const int here = distance_[WalkMap::at(x, y)];
      const long wasted =
          (stats_.passes - step_started_) - (step_distance_ - (here == UNREACHED ? step_distance_ : here));
      const double weight = 0.15 + 0.003 * static_cast<double>(std::max(0L, wasted));
      double best_score = 1e18;
      for (const Pattern& p : patterns) {
        int left = 0;
        const int trial_lost = trial(p.first, p.hold, &left);
        const double score = trial_lost + weight * left;
        if (score < best_score) best_score = score, dir = p.first;
      }
    }
    const int here = distance_[WalkMap::at(x, y)];
    if (here != UNREACHED && here < best_distance_) {
      best_distance_ = here;
      passes_without_progress_ = 0;
    } else if (++passes_without_progress_ > 4000) {
      stats_.failure = "stuck at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      b.quit_now();
      return;
    }
  }
  if (settings_.verbose && stats_.passes % 200 == 1) {
    std::fprintf(stderr, "pass %ld at (%d,%d) dir %d plan %d/%d places %zu dist %d\n", stats_.passes, x, y, dir,
                 plan_ ? static_cast<int>(plan_->kind) : -1, plan_ ? plan_->index : -1,
                 plan_ ? plan_->places.size() : 0, distance_[WalkMap::at(x, y)]);
  }
  b.hold_arrow(ARROW[static_cast<std::size_t>(dir)]);
}

}  // namespace vortan::routes
