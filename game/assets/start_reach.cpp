#include "game/assets/start_reach.hpp"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "game/core/player_steps.hpp"
#include "vortan/text.hpp"

namespace vortan::game {
namespace {

// The player's picture is 8 by 8 pixels.
constexpr int PLAYER_SIZE = 8;
// Places are whole steps from the start; a walk that stays on the screen
// lies within a screen's width and height of it either way.
constexpr int REACH_X = SCREEN_WIDTH + PLAYER_SIZE;
constexpr int REACH_Y = SCREEN_HEIGHT + PLAYER_SIZE;

bool picture_off_the_screen(float x, float y) {
  const int left = round_to_int(x), top = round_to_int(y);
  return left < 0 || top < 0 || left + PLAYER_SIZE > SCREEN_WIDTH || top + PLAYER_SIZE > SCREEN_HEIGHT;
}

}  // namespace

bool start_walks_off_the_screen(const Services& services, float x, float y) {
  const auto read = [&](float px, float py) { return services.read_pixel(px, py); };
  const auto index = [](int dx, int dy) {
    return static_cast<std::size_t>(dy + REACH_Y) * (2 * REACH_X + 1) + static_cast<std::size_t>(dx + REACH_X);
  };
  std::vector<bool> seen(static_cast<std::size_t>(2 * REACH_X + 1) * (2 * REACH_Y + 1), false);
  std::vector<std::pair<int, int>> todo{{0, 0}};
  seen[index(0, 0)] = true;
  constexpr std::array<std::array<int, 3>, 4> STEPS{
      {{DIR_UP, 0, -1}, {DIR_DOWN, 0, 1}, {DIR_LEFT, -1, 0}, {DIR_RIGHT, 1, 0}}};
  while (!todo.empty()) {
    const auto [dx, dy] = todo.back();
    todo.pop_back();
    const float px = x + static_cast<float>(dx), py = y + static_cast<float>(dy);
    for (const auto& [direction, sx, sy] : STEPS) {
      // A step the edge refuses, or one onto something the player cannot
      // cross, goes nowhere.
      if (step_refused(px, py, direction) || probe_step_with(read, px, py, direction).colour != 0) continue;
      const int nx = dx + sx, ny = dy + sy;
      if (picture_off_the_screen(x + static_cast<float>(nx), y + static_cast<float>(ny))) return true;
      if (nx < -REACH_X || nx > REACH_X || ny < -REACH_Y || ny > REACH_Y || seen[index(nx, ny)]) continue;
      seen[index(nx, ny)] = true;
      todo.push_back({nx, ny});
    }
  }
  return false;
}

}  // namespace vortan::game
