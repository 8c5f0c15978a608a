// Loading a level: each record of the level file is drawn as it is read and
// stored in the per-level tables. A level that does not fit the tables is
// refused before anything is written past them.
#include "game/assets/level_loader.hpp"

#include <cmath>
#include <string>

#include "game/assets/level_reader.hpp"
#include "game/assets/start_reach.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

namespace {

// Record kinds of a level file.
constexpr float KIND_WALL_OR_END = 0;
constexpr float KIND_CARD = 5;
constexpr float KIND_TALL_TERMINAL = 6;
constexpr float KIND_FORCE_FIELD = 7;
constexpr float KIND_QUAD = 10;
constexpr float KIND_EXIT_PASS = 12;
constexpr float KIND_SMALL_TERMINAL = 13;
constexpr float KIND_PLAYER_START = 20;

std::string digits(float value) { return trim_leading_blanks(number_text(value)); }

bool is_cannon_kind(float kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 4; }

Sprite cannon_image(float kind) {
  if (kind == 1) return Sprite::LUP;
  if (kind == 2) return Sprite::LDN;
  if (kind == 3) return Sprite::LLT;
  return Sprite::LRT;
}

struct LevelLoad {
  Game& g;
  LevelReader& reader;
  float card_count = 0;  // cards are numbered by the order of their records
  bool start_seen = false;
  std::string start_where;  // the file and record of the start

  Services& s() { return g.services; }
  GameState& st() { return g.state; }

  // Counts one more object of a table and returns its entry; refuses the
  // level when the table is already full.
  std::size_t next_entry(float& count, int table_size, const char* objects) {
    if (count >= table_size) {
      reader.refuse("The level has more than " + std::to_string(table_size) + " " + objects);
    }
    count += 1;
    return static_cast<std::size_t>(count);
  }

  void draw(Sprite sprite, float x, float y) { s().draw_image(x, y, st().sprite(sprite), DrawMode::XOR); }

  // Kind 0: a wall line, or the end of the level when all four are 0.
  bool wall_or_end() {
    const float x1 = reader.number(), y1 = reader.number();
    const float x2 = reader.number(), y2 = reader.number();
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) return false;
    s().draw_line(x1, y1, x2, y2, COLOUR_WALL);
    return true;
  }

  void cannon(float kind) {
    Cannon& c = st().cannons[next_entry(st().cannon_count, MAX_CANNONS, "laser cannons")];
    const float x1 = reader.number(), y1 = reader.number();
    const float x2 = reader.number(), y2 = reader.number();
    const float moving = reader.number(), dir = reader.number();
    c.x = reader.field(x1, "cannon x");
    c.y = reader.field(y1, "cannon y");
    c.track_x1 = c.x;
    c.track_x2 = reader.field(x2, "track end x");
    c.track_y1 = c.y;
    c.track_y2 = reader.field(y2, "track end y");
    c.move_dir = reader.field(dir, "cannon direction");
    c.shot_live = 0;
    c.moving = reader.field(moving, "cannon moving flag");
    c.facing = static_cast<std::int16_t>(kind);
    draw(cannon_image(kind), x1, y1);
  }

  void card() {
    const std::size_t k = next_entry(card_count, MAX_CARDS, "access cards");
    const float x = reader.number(), y = reader.number();
    reader.number();  // the label: cards go by the order of their records
    st().card_x[k] = x;
    st().card_y[k] = y;
    draw(Sprite::CB, x, y);
  }

  void force_field() {
    ForceField& f = st().force_fields[next_entry(st().force_field_count, MAX_FORCE_FIELDS, "force fields")];
    const float x1 = reader.number(), y1 = reader.number();
    const float x2 = reader.number(), y2 = reader.number();
    reader.number();  // extra, not used
    const float on = reader.number();
    // The fields are checked before anything is drawn.
    const ForceField stored{reader.field(x1, "force field x1"), reader.field(x2, "force field x2"),
                            reader.field(y1, "force field y1"), reader.field(y2, "force field y2"),
                            reader.field(on, "force field on flag")};
    if (on == 1) s().draw_line(x1, y1, x2, y2, COLOUR_FORCE_FIELD);
    f = stored;
  }

  void quad() {
    const float index = reader.number();
    // The number is a table index, rounded as every index is (2.5 is quad 2).
    if (!rounds_into(index, 1, MAX_QUADS)) {
      reader.refuse("Quad cannon number " + digits(index) + " is not one of 1 to " + std::to_string(MAX_QUADS));
    }
    // The index goes straight into the count: the last quad record decides it.
    st().quad_count = index;
    const auto q = static_cast<std::size_t>(round_to_int(index));
    const float n = reader.number();
    if (n > MAX_WAYPOINTS) {
      reader.refuse("Quad cannon " + digits(index) + " has more than " + std::to_string(MAX_WAYPOINTS) + " waypoints");
    }
    for (int j = 1; j <= n; ++j) {
      st().quad_wp_x[q][j] = reader.number();
      st().quad_wp_y[q][j] = reader.number();
    }
    QuadCannon& quad = st().quad_cannons[q];
    quad.moving = reader.field(reader.number(), "quad moving flag");
    quad.move_dir = reader.field(reader.number(), "quad direction");
    quad.x = reader.field(st().quad_wp_x[q][1], "waypoint x");
    quad.y = reader.field(st().quad_wp_y[q][1], "waypoint y");
    quad.wp_count = reader.field(n, "waypoint count");
    quad.next_wp = 2;
    draw(Sprite::QUAD, quad.x, quad.y);
  }

  void exit_pass() {
    const float x = reader.number(), y = reader.number();
    draw(Sprite::PASS, x, y);
  }

  // One list of a terminal's links: the count, then a placeholder when the
  // count is 0, else that many object numbers.
  template <std::size_t Links>
  void terminal_links(float& count, std::array<float, Links>& links, const char* object, int table_size) {
    constexpr int max_links = static_cast<int>(Links) - 1;
    count = reader.number();
    if (count > max_links) {
      reader.refuse("A terminal switches more than " + std::to_string(max_links) + " " + object + "s");
    }
    if (count == 0) {
      reader.number();  // placeholder
      return;
    }
    for (int j = 1; j <= count; ++j) {
      const float link = reader.number();
      // 0 is skipped when the terminal is used; other numbers must name an
      // entry of the table (the object's record may come later in the file).
      if (!rounds_into(link, 0, table_size)) {
        reader.refuse("A terminal links " + std::string(object) + " " + digits(link) + ", outside 1 to " +
                      std::to_string(table_size));
      }
      links[static_cast<std::size_t>(j)] = link;
    }
  }

  void terminal(float kind) {
    const float card = reader.number();
    const std::size_t t = next_entry(st().terminal_count, MAX_TERMINALS, "terminals");
    // Card 0 is never held, so such a terminal always reports it missing.
    if (!rounds_into(card, 0, MAX_CARDS)) {
      reader.refuse("A terminal needs access card " + digits(card) + ", outside 1 to " + std::to_string(MAX_CARDS));
    }
    const float x = reader.number(), y = reader.number();
    terminal_links(st().term_field_count[t], st().term_field_link[t], "force field", MAX_FORCE_FIELDS);
    terminal_links(st().term_cannon_count[t], st().term_cannon_link[t], "laser cannon", MAX_CANNONS);
    terminal_links(st().term_quad_count[t], st().term_quad_link[t], "quad cannon", MAX_QUADS);
    Terminal& term = st().terminals[t];
    term.x = reader.field(x, "terminal x");
    term.y = reader.field(y, "terminal y");
    term.card = reader.field(card, "card number");
    term.width = 4;
    term.height = kind == KIND_TALL_TERMINAL ? 8 : 4;
    draw(kind == KIND_TALL_TERMINAL ? Sprite::CBI1 : Sprite::MC, x, y);
  }

  void player_start() {
    const float x = reader.number(), y = reader.number(), dir = reader.number();
    if (!(x >= START_X_MIN && x <= START_X_MAX && y >= START_Y_MIN && y <= START_Y_MAX)) {
      reader.refuse("The player start (" + digits(x) + ", " + digits(y) + ") is outside x 0 to 312, y 11 to 191");
    }
    start_seen = true;
    start_where = reader.where();
    GameState& state = st();
    state.start_x = x;
    state.start_y = y;
    state.start_dir = dir;
    state.player_x = x;
    state.player_y = y;
    state.player_dir = dir;
    if (dir == DIR_UP) draw(Sprite::UP1, x, y);
    if (dir == DIR_DOWN) draw(Sprite::DN1, x, y);
    if (dir == DIR_LEFT) draw(Sprite::LT1, x, y);
    if (dir == DIR_RIGHT) draw(Sprite::RT1, x, y);
  }

  // One record after its two header numbers; false at the end mark.
  bool record(float kind) {
    if (kind == KIND_WALL_OR_END) return wall_or_end();
    if (is_cannon_kind(kind)) cannon(kind);
    else if (kind == KIND_CARD) card();
    else if (kind == KIND_FORCE_FIELD) force_field();
    else if (kind == KIND_QUAD) quad();
    else if (kind == KIND_EXIT_PASS) exit_pass();
    else if (kind == KIND_TALL_TERMINAL || kind == KIND_SMALL_TERMINAL) terminal(kind);
    else if (kind == KIND_PLAYER_START) player_start();
    // Any other kind has no fields.
    return true;
  }
};

}  // namespace

void load_level(Game& g, double level_number) {
  Services& s = g.services;
  GameState& st = g.state;
  s.draw_line(0, 10, 320, 10, COLOUR_BORDER);
  st.force_field_count = 0;
  st.cannon_count = 0;
  st.terminal_count = 0;
  st.quad_count = 0;

  LevelReader reader(s, level_file_name(level_number));
  LevelLoad load{g, reader, 0, false, {}};
  bool more = true;
  while (more && !reader.at_end()) {
    reader.begin_record();
    try {
      const float kind = reader.number();
      reader.number();  // group mark: groups have no effect on play
      more = load.record(kind);
    } catch (const LevelRefused&) {
      throw;
    } catch (const ServiceError& error) {
      // A record cut short or an image off the screen: say which record.
      throw ServiceError(error.text(), error.detail() + " (" + reader.where() + ")");
    }
  }
  reader.close();
  // Without a start the player stays where the last level left him. Only a
  // player with no place yet (the first level of a run, a saved game resumed,
  // the second build's level) would be at (0, 0) inside the status band,
  // where the edge tests never stop him.
  const bool placed = st.player_x >= START_X_MIN && st.player_x <= START_X_MAX && st.player_y >= START_Y_MIN &&
                      st.player_y <= START_Y_MAX;
  if (!load.start_seen && !placed) throw LevelRefused(std::string(NO_PLAYER_START_MESSAGE), reader.file_name());
  // Half a pixel off the whole-pixel grid the player passes the edge tests:
  // refused only where the level lets him walk off the screen (guard boxes,
  // which a terminal may take away, are not drawn yet and do not stop him).
  if ((st.player_x != std::floor(st.player_x) || st.player_y != std::floor(st.player_y)) &&
      start_walks_off_the_screen(s, st.player_x, st.player_y)) {
    throw LevelRefused("The player start (" + digits(st.player_x) + ", " + digits(st.player_y) +
                           ") is not a whole pixel, and from it the player walks off the screen",
                       load.start_seen ? load.start_where : reader.file_name());
  }
  mark_stationary_hazards(g);
}

}  // namespace vortan::game
