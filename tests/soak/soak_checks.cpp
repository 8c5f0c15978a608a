/*
 * Tests a running game and its machine, and a folder's player files, against fixed ranges, and
 * returns a text for the first rule that is broken or nothing when all hold. The state check goes
 * from the player to the single values, then the tables, then the machine, and stops at the first
 * problem. That order matters, because the counts found good among the single values bound the
 * loops over the tables. The file check reads through services of its own and turns a read error
 * into a problem text. Nothing is remembered from one call to the next.
 */
#include "soak_checks.hpp"

#include <cmath>
#include <sstream>

#include "game/progress/save_records.hpp"
#include "vortan/backend.hpp"
#include "vortan/services.hpp"
#include "vortan/virtual_clock_backend.hpp"

namespace vortan::soak {
namespace {

using game::GameState;

// Lives: 3 at the start, one more per level completed (at most 35 levels in
// a run), and -1 for the moment the last one is lost before the game ends.
constexpr float FEWEST_LIVES = -1;
constexpr float MOST_LIVES = 3 + 35;
// A hit takes 10 or 30 and a health below 0 is a death that refills it, so
// health never goes below -30.
constexpr float LOWEST_HEALTH = -30;

// Taking a double lets whole-number and float fields share one message form, such as "lives is
// 2.5".
std::string describe(const char* what, double value) {
  std::ostringstream text;
  text << what << " is " << value;
  return text.str();
}

// NaN is not whole, as it never equals itself, but an infinity is, so callers pair this with a
// range test.
bool whole(float value) { return std::floor(value) == value; }

// An image of `width` x `height` at (x, y) lies wholly on the screen.
bool image_on_screen(double x, double y, int width, int height) {
  // The far edges may touch the screen's limits: an image 6 wide passes at x = SCREEN_WIDTH - 6
  // and fails at one more. A NaN coordinate fails too.
  return x >= 0 && y >= 0 && x + width <= SCREEN_WIDTH && y + height <= SCREEN_HEIGHT;
}

std::optional<std::string> player_problem(const GameState& st) {
  // Before the first level is loaded the player has no place yet.
  if (st.start_x == 0 && st.start_y == 0) return std::nullopt;
  // Written as "not inside" rather than "outside": comparisons with NaN are false, so a NaN
  // position is reported here, while a test like x < 0 || x > 312 would let it through.
  if (!(st.player_x >= 0 && st.player_x <= 312 && st.player_y >= 11 && st.player_y <= 191) || !whole(st.player_x) ||
      !whole(st.player_y)) {
    std::ostringstream text;
    text << "the player is outside the playfield at (" << st.player_x << ", " << st.player_y << ")";
    return text.str();
  }
  if (!(st.player_dir >= 1 && st.player_dir <= 4)) return describe("player_dir", st.player_dir);
  if (!(st.anim_frame == 0 || st.anim_frame == 1)) return describe("anim_frame", st.anim_frame);
  // The upper bound is exclusive: 19 passes and 20 is reported.
  if (!(st.anim_counter >= 0 && st.anim_counter < 20)) return describe("anim_counter", st.anim_counter);
  return std::nullopt;
}

std::optional<std::string> scalar_problem(const GameState& st) {
  if (!(st.lives >= FEWEST_LIVES && st.lives <= MOST_LIVES) || !whole(st.lives)) return describe("lives", st.lives);
  // A hit of 30 taken at health 0 leaves -30, the lowest value accepted.
  if (!(st.health >= LOWEST_HEALTH && st.health <= 100) || !whole(st.health)) return describe("health", st.health);
  if (!(st.level_number >= 0 && st.level_number <= 35)) return describe("level_number", st.level_number);
  if (!(st.sound_on == 0 || st.sound_on == 1)) return describe("sound_on", st.sound_on);
  if (!(st.message_shown == 0 || st.message_shown == 1)) return describe("message_shown", st.message_shown);
  if (!(st.card_row_dirty == 0 || st.card_row_dirty == 1)) return describe("card_row_dirty", st.card_row_dirty);
  if (!(st.cannon_count >= 0 && st.cannon_count <= game::MAX_CANNONS)) return describe("cannon_count", st.cannon_count);
  if (!(st.force_field_count >= 0 && st.force_field_count <= game::MAX_FORCE_FIELDS)) {
    return describe("force_field_count", st.force_field_count);
  }
  if (!(st.terminal_count >= 0 && st.terminal_count <= game::MAX_TERMINALS)) {
    return describe("terminal_count", st.terminal_count);
  }
  if (!(st.quad_count >= 0 && st.quad_count <= game::MAX_QUADS)) return describe("quad_count", st.quad_count);
  if (st.level_code.size() > 4) return "level_code \"" + st.level_code + "\" is longer than four letters";
  // An empty slot passes, as does a key of one or two characters.
  for (const std::string& key : st.cheat_keys) {
    if (key.size() > 2) return "a cheat key slot holds \"" + key + "\"";
  }
  return std::nullopt;
}

std::optional<std::string> shot_problem(const char* whose, std::size_t index, double x, double y, int dir) {
  // A shot is 5 long in its direction of flight and 1 across, so up and down give 1 x 5 and any
  // other direction 5 x 1.
  const bool vertical = dir == game::DIR_UP || dir == game::DIR_DOWN;
  if (!image_on_screen(x, y, vertical ? 1 : 5, vertical ? 5 : 1)) {
    std::ostringstream text;
    text << "the shot of " << whose << " " << index << " is off the screen at (" << x << ", " << y << ")";
    return text.str();
  }
  return std::nullopt;
}

std::optional<std::string> table_problem(const GameState& st) {
  // The tables are numbered from 1, so entry 0 is not looked at and the last number is included.
  for (std::size_t k = 1; k <= game::MAX_CARDS; ++k) {
    if (!(st.card_held[k] == 0 || st.card_held[k] == 1)) return describe("a card_held entry", st.card_held[k]);
    if (!(st.card_x[k] == 0 && st.card_y[k] == 0) && !image_on_screen(st.card_x[k], st.card_y[k], 6, 6)) {
      return "card " + std::to_string(k) + " lies off the screen";
    }
  }
  for (std::size_t i = 1; i <= static_cast<std::size_t>(st.cannon_count); ++i) {
    const game::Cannon& c = st.cannons[i];
    const bool upright = c.facing == game::DIR_UP || c.facing == game::DIR_DOWN;
    if (c.facing < 1 || c.facing > 4) return "cannon " + std::to_string(i) + " faces " + std::to_string(c.facing);
    // A cannon facing up or down is 11 wide and 8 high; one facing sideways has the two swapped.
    if (!image_on_screen(c.x, c.y, upright ? 11 : 8, upright ? 8 : 11)) {
      return "cannon " + std::to_string(i) + " is off the screen at (" + std::to_string(c.x) + ", " +
             std::to_string(c.y) + ")";
    }
    if (c.shot_live != 0 && c.shot_live != 1) return "cannon " + std::to_string(i) + " shot_live is odd";
    // A shot's place counts only while it is live; what a spent shot leaves behind is ignored.
    if (c.shot_live == 1) {
      if (auto problem = shot_problem("cannon", i, c.shot_x, c.shot_y, c.shot_dir)) return problem;
    }
  }
  for (std::size_t f = 1; f <= static_cast<std::size_t>(st.force_field_count); ++f) {
    const game::ForceField& field = st.force_fields[f];
    if (field.on != 0 && field.on != 1) return "force field " + std::to_string(f) + " is neither on nor off";
  }
  for (std::size_t t = 1; t <= static_cast<std::size_t>(st.terminal_count); ++t) {
    if (!(st.term_field_count[t] >= 0 && st.term_field_count[t] <= game::MAX_TERMINAL_FIELD_LINKS) ||
        !(st.term_cannon_count[t] >= 0 && st.term_cannon_count[t] <= game::MAX_TERMINAL_CANNON_LINKS) ||
        !(st.term_quad_count[t] >= 0 && st.term_quad_count[t] <= game::MAX_TERMINAL_QUAD_LINKS)) {
      return "terminal " + std::to_string(t) + " has more links than its table holds";
    }
  }
  for (std::size_t q = 1; q <= static_cast<std::size_t>(st.quad_count); ++q) {
    const game::QuadCannon& quad = st.quad_cannons[q];
    // Has to come before the range test below, which would report a count of 0.
    if (quad.wp_count == 0) continue;  // a number the level left out
    // next_wp is held to the size of the table, not to wp_count, so it may be one past the last
    // waypoint in use.
    if (quad.wp_count < 1 || quad.wp_count > game::MAX_WAYPOINTS || quad.next_wp < 1 ||
        quad.next_wp > game::MAX_WAYPOINTS) {
      return "quad " + std::to_string(q) + " has waypoint numbers outside its table";
    }
    if (!image_on_screen(quad.x, quad.y, 6, 6)) return "quad " + std::to_string(q) + " is off the screen";
    // Each quad has one shot slot per direction, so d is both the slot's index and the direction
    // handed to shot_problem.
    for (std::size_t d = 1; d <= 4; ++d) {
      if (st.quad_shot_on[q][d] == 1) {
        if (auto problem = shot_problem("quad", q, st.quad_shot_x[q][d], st.quad_shot_y[q][d], static_cast<int>(d))) {
          return problem;
        }
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> machine_problem(const Machine& m) {
  // A queue filled exactly to its capacity still passes.
  if (m.key_queue.size() > KEY_QUEUE_CAPACITY) return "the key queue holds " + std::to_string(m.key_queue.size());
  if (m.scan_code < 0 || m.scan_code > 255) return "the scan code is " + std::to_string(m.scan_code);
  for (const Rgb6& colour : m.palette) {
    if (colour.red > 63 || colour.green > 63 || colour.blue > 63) return "a palette entry is above 63";
  }
  return std::nullopt;
}

// Reads files as the programs do, on a machine of its own.
using StillBackend = VirtualClockBackend;

}  // namespace

std::optional<std::string> state_problem(const GameState& state, const Machine& machine) {
  if (auto problem = player_problem(state)) return problem;
  if (auto problem = scalar_problem(state)) return problem;
  // Must follow scalar_problem: a count of -1 cast to std::size_t becomes huge, and the loops
  // would run far past the arrays.
  if (auto problem = table_problem(state)) return problem;
  return machine_problem(machine);
}

std::optional<std::string> files_problem(const std::filesystem::path& folder, bool with_speed) {
  StillBackend backend;
  FilePlaces places;
  places.working_directory = folder;
  Services services(backend, "", places);
  try {
    services.open_for_reading(game::SAVED_GAMES_FILE, 1);
    for (int i = 0; i < game::SAVE_SLOT_COUNT; ++i) {
      float slot = 0, level = 0, health = 0;
      std::string name;
      // The level is not judged, but it has to be read so that the next record starts at its own
      // slot number.
      services.read_items(1, slot, name, level, health);
      // The third record, for example, must carry slot 2. Saved health may not be negative, unlike
      // the health of a running game, which may dip to -30.
      if (slot != static_cast<float>(i) || name.size() != game::SAVE_NAME_LENGTH || !(health >= 0 && health <= 100)) {
        return std::string(game::SAVED_GAMES_FILE) + ": record " + std::to_string(i) + " is not a saved game";
      }
    }
    if (!services.at_end_of_file(1)) return std::string(game::SAVED_GAMES_FILE) + ": more than ten records";
    // File number 1 serves each file in turn, so it is closed before the next is opened.
    services.close_all_files();
    services.open_for_reading("game.dat", 1);
    std::string flags;
    services.read_items(1, flags);
    services.close_all_files();
    // "0110" passes; "011" fails by its length and "01x0" by its x.
    if (flags.size() != 4 || flags.find_first_not_of("01") != std::string::npos) {
      return "game.dat holds \"" + flags + "\"";
    }
    // Only that a number can be read matters here; its value is not judged. The soak game asks for
    // this once play is over, not in its periodic checks.
    if (with_speed) {
      services.open_for_reading("speed.dat", 1);
      float speed = 0;
      services.read_items(1, speed);
      services.close_all_files();
    }
  } catch (const ServiceError& error) {
    // Only a ServiceError becomes a problem text; other exceptions go on to the caller.
    services.close_all_files();
    return std::string("a player's file cannot be read: ") + error.what();
  }
  return std::nullopt;
}

}  // namespace vortan::soak
