/*
 * Checks the running game's screen against a fresh drawing of the same level. When problem() sees
 * a new level number, draw_level() renders that level on a separate Services and stores which
 * pixels belong to walls and to each field. Those pixels must keep their colour on the game's
 * screen unless let_off() finds them under a noted death or text row. Notes pile up until the next
 * level drawing clears them.
 */
#include "soak_walls.hpp"

#include <cstdlib>
#include <sstream>

#include "game/assets/level_loader.hpp"
#include "game/assets/sprites.hpp"
#include "levelcheck/quiet_backend.hpp"
#include "vortan/services.hpp"

namespace vortan::soak {
namespace {

// Half the side of the square a death's flash (circles up to radius 5 round
// the player's middle) may touch.
constexpr int FLASH_REACH = 6;

std::vector<int> pixels_of(const Machine& m, int colour) {
  std::vector<int> out;
  for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
    if (m.pixels[static_cast<std::size_t>(i)] == colour) out.push_back(i);
  }
  return out;
}

}  // namespace

void WallWatch::draw_level(int level, const game::Game& g) {
  levels::QuietBackend backend;
  backend.set_start_time_of_day(g.services.backend().start_time_of_day());
  Services services(backend, "", FilePlaces{data_, data_});
  services.enter_graphics_screen();
  game::Game scratch{services};
  scratch.state.sound_on = 0;
  game::load_sprites(scratch);
  game::load_level(scratch, level);
  walls_ = pixels_of(services.machine(), game::COLOUR_WALL);
  fields_.clear();
  for (int f = 1; f <= scratch.state.force_field_count; ++f) {
    const game::ForceField& field = scratch.state.force_fields[static_cast<std::size_t>(f)];
    // Each field is drawn alone on a cleared screen, so its list holds just its own line and
    // problem() can pass over one field without losing another's pixels.
    services.clear_screen();
    services.draw_line(field.x1, field.y1, field.x2, field.y2, game::COLOUR_FORCE_FIELD);
    fields_.push_back(pixels_of(services.machine(), game::COLOUR_FORCE_FIELD));
  }
  flashes_.clear();
  text_rows_.assign(SCREEN_HEIGHT, false);
  level_ = level;
}

void WallWatch::note_death(const game::GameState& state) {
  // The position is truncated before the 3 is added: a player at (100.5, 50) gives (103, 53),
  // which lets off x 97 to 109 and y 47 to 59. Comparing with the last entry keeps repeated calls
  // during one death from growing the list.
  const std::pair<int, int> middle{static_cast<int>(state.player_x) + 3, static_cast<int>(state.player_y) + 3};
  if (flashes_.empty() || flashes_.back() != middle) flashes_.push_back(middle);
}

void WallWatch::note_text(int row) {
  // Text rows count from 1 and are 8 pixels high, so row 3 marks y 16 to 31. Row 0 would start at
  // -8, which the check inside skips.
  for (int y = (row - 1) * 8; y < (row + 1) * 8 && y < SCREEN_HEIGHT; ++y) {
    if (y >= 0) text_rows_[static_cast<std::size_t>(y)] = true;
  }
}

bool WallWatch::let_off(int x, int y) const {
  if (text_rows_[static_cast<std::size_t>(y)]) return true;
  for (const auto& [fx, fy] : flashes_) {
    if (std::abs(x - fx) <= FLASH_REACH && std::abs(y - fy) <= FLASH_REACH) return true;
  }
  return false;
}

std::optional<std::string> WallWatch::problem(const game::Game& g) {
  const game::GameState& st = g.state;
  const int level = static_cast<int>(st.level_number);
  if (level < 1 || st.start_y < 11) return std::nullopt;
  if (level != level_) draw_level(level, g);
  const Machine& m = g.services.machine();
  auto missing = [&](const std::vector<int>& pixels, int colour,
                     const std::string& what) -> std::optional<std::string> {
    for (const int i : pixels) {
      const int x = i % SCREEN_WIDTH, y = i / SCREEN_WIDTH;
      if (m.pixels[static_cast<std::size_t>(i)] != colour && !let_off(x, y)) {
        std::ostringstream text;
        text << "level " << level << ": " << what << " pixel (" << x << ", " << y << ") is colour "
             << static_cast<int>(m.pixels[static_cast<std::size_t>(i)]);
        return text.str();
      }
    }
    return std::nullopt;
  };
  if (auto p = missing(walls_, game::COLOUR_WALL, "wall")) return p;
  // Fields count from 1 in the game's state but from 0 in fields_. The second bound keeps the
  // index inside the stored drawing if the game's count is larger.
  for (int f = 1; f <= st.force_field_count && f <= static_cast<int>(fields_.size()); ++f) {
    if (st.force_fields[static_cast<std::size_t>(f)].on != 1) continue;
    if (auto p =
            missing(fields_[static_cast<std::size_t>(f - 1)], game::COLOUR_FORCE_FIELD, "field " + std::to_string(f))) {
      return p;
    }
  }
  return std::nullopt;
}

}  // namespace vortan::soak
