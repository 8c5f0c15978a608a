// Checks of the readers of the pictures and the levels.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "fuzz/checks/fuzz_machine.hpp"
#include "fuzz/checks/reader_checks.hpp"
#include "game/assets/level_loader.hpp"
#include "game/assets/sprite_table.hpp"
#include "game/assets/sprites.hpp"
#include "game/core/game_clock.hpp"
#include "game/core/main_pass.hpp"
#include "game/game.hpp"
#include "game/hazards/cannons.hpp"
#include "game/hazards/quads.hpp"

namespace vortan::fuzz {
namespace {

using game::Game;
using game::GameState;
using SpriteImages = std::array<SpriteImage, game::SPRITE_COUNT>;

// Passes of play after a level has loaded, the arrows held in turn.
constexpr int PLAY_PASSES = 64;
constexpr int PASSES_PER_ARROW = 16;
constexpr std::array<int, 4> ARROWS = {game::SCAN_RIGHT, game::SCAN_DOWN, game::SCAN_LEFT, game::SCAN_UP};
// Then the hazards alone, long enough for each to travel its whole track (a
// cannon's, or a quad's round of waypoints) there and back, with the player
// out of every cannon's sight. A hazard that never turns wraps round its
// 16-bit position within two rounds of 65536 steps.
constexpr double HAZARD_STEPS_LIMIT = 2 * 65536.0 + 4;
constexpr float PLAYER_OUT_OF_SIGHT = -30000;

// Steps enough for every hazard of the level to reach each end of its track.
int hazard_travel_steps(const GameState& st) {
  double longest = 0;
  for (int i = 1; i <= st.cannon_count; ++i) {
    const game::Cannon& c = st.cannons[static_cast<std::size_t>(i)];
    longest = std::max(longest, std::abs(static_cast<double>(c.track_x2) - c.track_x1) +
                                    std::abs(static_cast<double>(c.track_y2) - c.track_y1));
  }
  for (int q = 1; q <= st.quad_count; ++q) {
    const auto quad = static_cast<std::size_t>(q);
    const int count = std::clamp(static_cast<int>(st.quad_cannons[quad].wp_count), 1, game::MAX_WAYPOINTS);
    double round = 0;
    for (int j = 1; j <= count; ++j) {
      const auto from = static_cast<std::size_t>(j), to = static_cast<std::size_t>(j % count + 1);
      round += std::abs(static_cast<double>(st.quad_wp_x[quad][to]) - st.quad_wp_x[quad][from]) +
               std::abs(static_cast<double>(st.quad_wp_y[quad][to]) - st.quad_wp_y[quad][from]);
    }
    longest = std::max(longest, round);
  }
  return static_cast<int>(std::min(2 * longest + 4, HAZARD_STEPS_LIMIT));
}

void check_level_tables(const GameState& st);

// The hazards travel their tracks on their own: a cannon that is never
// drawn (its facing does not go with its travel) drifts wherever its track
// takes it, far off the screen, erasing as it goes.
void drive_hazards(Game& g) {
  GameState& st = g.state;
  const int steps = hazard_travel_steps(st);
  for (int step = 0; step < steps; ++step) {
    st.player_x = PLAYER_OUT_OF_SIGHT;
    st.player_y = PLAYER_OUT_OF_SIGHT;
    game::update_cannons(g);
    if (st.quad_count > 0) game::update_quads(g);
    if (step % 4096 == 0) check_level_tables(st);
  }
  check_level_tables(st);
}

// The pictures as shipped, loaded once: every level check draws with them.
const SpriteImages& shipped_sprites() {
  static const SpriteImages images = [] {
    FuzzBackend backend;
    Services s(backend, "", FilePlaces{shipped_data_directory(), {}});
    Game g{s};
    s.enter_graphics_screen();
    game::load_sprites(g);
    return g.state.sprite_images;
  }();
  return images;
}

// A count of a table: a whole number from 0 to the table's size.
void expect_count(float count, int size, const char* what) {
  if (!(count >= 0 && count <= static_cast<float>(size) && count == static_cast<float>(static_cast<int>(count)))) {
    violation(std::string(what) + " is " + std::to_string(count) + ", outside 0 to " + std::to_string(size));
  }
}

void expect_at_most(float count, int size, const std::string& what) {
  if (!(count <= static_cast<float>(size))) {
    violation(what + " is " + std::to_string(count) + ", more than the table's " + std::to_string(size));
  }
}

void expect_link(float link, int size, const std::string& what) {
  if (!(link > -0.5f && link < static_cast<float>(size) + 0.5f)) {
    violation(what + " links object " + std::to_string(link) + ", outside 0 to " + std::to_string(size));
  }
}

// What play relies on after a load: every count within its table, every
// link of a terminal naming an entry, every quad route within its table.
void check_level_tables(const GameState& st) {
  expect_count(st.cannon_count, game::MAX_CANNONS, "cannon_count");
  expect_count(st.force_field_count, game::MAX_FORCE_FIELDS, "force_field_count");
  expect_count(st.terminal_count, game::MAX_TERMINALS, "terminal_count");
  expect_count(st.quad_count, game::MAX_QUADS, "quad_count");
  for (int t = 1; t <= static_cast<int>(st.terminal_count); ++t) {
    const auto ti = static_cast<std::size_t>(t);
    const std::string terminal = "terminal " + std::to_string(t);
    expect_at_most(st.term_field_count[ti], game::MAX_TERMINAL_FIELD_LINKS, terminal + " field count");
    expect_at_most(st.term_cannon_count[ti], game::MAX_TERMINAL_CANNON_LINKS, terminal + " cannon count");
    expect_at_most(st.term_quad_count[ti], game::MAX_TERMINAL_QUAD_LINKS, terminal + " quad count");
    for (float link : st.term_field_link[ti]) expect_link(link, game::MAX_FORCE_FIELDS, terminal);
    for (float link : st.term_cannon_link[ti]) expect_link(link, game::MAX_CANNONS, terminal);
    for (float link : st.term_quad_link[ti]) expect_link(link, game::MAX_QUADS, terminal);
  }
  for (int q = 1; q <= static_cast<int>(st.quad_count); ++q) {
    expect_at_most(st.quad_cannons[static_cast<std::size_t>(q)].wp_count, game::MAX_WAYPOINTS,
                   "quad " + std::to_string(q) + " waypoint count");
  }
}

}  // namespace

void check_sprites(std::string_view bytes) {
  const std::vector<std::string_view> parts = split_parts(bytes);
  Workspace workspace;
  std::vector<std::pair<std::string, std::string_view>> files;  // as the game spells them, and the bytes
  files.emplace_back("GFX\\GFXLIST.LST", parts[0]);
  for (std::size_t i = 1; i < parts.size() && i <= game::SPRITE_COUNT + 1; ++i) {
    const std::string name = i <= game::SPRITE_COUNT ? std::string(game::SPRITE_TABLE[i - 1].name) : "EXTRA";
    files.emplace_back("GFX\\" + name + ".GFX", parts[i]);
  }
  for (const auto& [name, contents] : files) workspace.write("GFX/" + name.substr(4), contents);

  FuzzBackend backend;
  Services s(backend, "", FilePlaces{workspace.path(), {}});
  Game g{s};
  s.enter_graphics_screen();
  try {
    game::load_sprites(g);
  } catch (const ServiceError& error) {
    // The file the error is about: the list, or the one picture it names.
    for (const auto& [name, contents] : files) {
      if (name != files[0].first && contains_ignoring_case(error.detail(), name)) {
        if (error.text() == ERROR_PAST_END) expect_names_file(error, name, contents);
        return;
      }
    }
    if (error.text() == ERROR_FILE_NOT_FOUND && contains_ignoring_case(error.detail(), "GFX\\")) return;
    expect_names_file(error, files[0].first, files[0].second);
    return;
  }
  for (const auto& entry : game::SPRITE_TABLE) {
    const SpriteImage& image = g.state.sprite(entry.sprite);
    if (image.width * image.height > image.capacity || image.capacity != entry.capacity ||
        image.pixels.size() != static_cast<std::size_t>(image.width * image.height)) {
      violation("image " + std::string(entry.name) + " is " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " with " + std::to_string(image.pixels.size()) + " pixels in room for " +
                std::to_string(image.capacity));
    }
  }
  for (const std::uint8_t pixel : s.machine().pixels) {
    if (pixel != 0) violation("the screen was not left cleared after the pictures");
  }
}

void check_level(std::string_view bytes) {
  Workspace workspace;
  workspace.write("levels/level1", bytes);
  FuzzBackend backend;
  Services s(backend, "", FilePlaces{workspace.path(), {}});
  Game g{s};
  g.state.sprite_images = shipped_sprites();
  s.enter_graphics_screen();
  try {
    game::load_level(g, 1);
  } catch (const ServiceError& error) {
    expect_names_file(error, "levels\\level1", bytes);
    return;
  }
  check_level_tables(g.state);
  // Play on what was loaded; a clean error or the end of the input are fine,
  // a table written out of bounds is not.
  g.state.health_regen_time = game::game_clock(s);
  try {
    for (int pass = 0; pass < PLAY_PASSES; ++pass) {
      s.machine().scan_code = ARROWS[static_cast<std::size_t>(pass / PASSES_PER_ARROW) % ARROWS.size()];
      game::run_pass(g);
      check_level_tables(g.state);
    }
    drive_hazards(g);
  } catch (const ServiceError&) {
  } catch (const QuitRequested&) {
  } catch (const ProgramEnd&) {}
}

}  // namespace vortan::fuzz
