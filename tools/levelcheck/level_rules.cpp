/*
 * Looks for settings in a loaded level that the game would not play as intended, and files each
 * finding as a sentence. The checks are separate passes that read the level and add to `problems`;
 * none relies on another having run. The loaded tables tell how an object will behave, while the
 * record list shows what the tables cannot, such as a second record for the same quad or a missing
 * start. A finding about a numbered object goes through add_for with a kind test and that number;
 * record 0 stands for the level as a whole.
 */
#include "levelcheck/level_rules.hpp"

#include <set>

#include "game/player/cards.hpp"
#include "levelcheck/places.hpp"
#include "vortan/text.hpp"

namespace vortan::levels {

namespace {

std::string number(float value) { return trim_leading_blanks(number_text(value)); }
bool is_quad(float kind) { return kind == KIND_QUAD; }
bool is_field(float kind) { return kind == KIND_FIELD; }

// Here `index` is positive for quads too, and `cannon` chooses the tables. Links are compared as
// reals, so a link of 2.5 names no hazard.
bool terminal_links_hazard(const game::GameState& st, bool cannon, int index) {
  for (int t = 1; t <= st.terminal_count; ++t) {
    const auto tt = static_cast<std::size_t>(t);
    const int count = followed_links(cannon ? st.term_cannon_count[tt] : st.term_quad_count[tt],
                                     cannon ? game::MAX_TERMINAL_CANNON_LINKS : game::MAX_TERMINAL_QUAD_LINKS);
    for (int j = 1; j <= count; ++j) {
      const float link = cannon ? st.term_cannon_link[tt][static_cast<std::size_t>(j)]
                                : st.term_quad_link[tt][static_cast<std::size_t>(j)];
      if (link == index) return true;
    }
  }
  return false;
}

}  // namespace

// y grows downwards, so (5, 40) to (5, 12) is 1, up. Equal points and slanting pairs both give 0,
// which callers must take as no direction at all.
int direction_between(float x1, float y1, float x2, float y2) {
  if (x1 == x2 && y2 < y1) return 1;
  if (x1 == x2 && y2 > y1) return 2;
  if (y1 == y2 && x2 < x1) return 3;
  if (y1 == y2 && x2 > x1) return 4;
  return 0;
}

std::string direction_name(int direction) {
  switch (direction) {
    case 1: return "up";
    case 2: return "down";
    case 3: return "left";
    case 4: return "right";
    default: return "direction " + std::to_string(direction);
  }
}

void check_start_and_exit(const LoadedLevel& level, Problems& problems) {
  int starts = 0, exits = 0;
  for (const LevelRecord& r : level.records.records) {
    if (r.kind == KIND_EXIT) ++exits;
    if (r.kind != KIND_START) continue;
    ++starts;
    // A start record without exactly three numbers counts as facing 0 and is reported.
    const float facing = r.values.size() == 3 ? r.values[2] : 0;
    if (!(facing == 1 || facing == 2 || facing == 3 || facing == 4)) {
      problems.add(r.number, "the player starts facing " + number(facing) +
                                 ", which is none of 1 up, 2 down, 3 left, 4 right: no player is drawn");
    }
    // Tested for exactly 2, so a third start adds no further finding.
    if (starts == 2) problems.add(r.number, "a second player start: only the last one counts");
  }
  if (starts == 0) problems.add(0, "the level has no player start (a record of kind 20)");
  if (exits == 0) problems.add(0, "the level has no exit pass (a record of kind 12)");
}

void check_cannon_tracks(const LoadedLevel& level, Problems& problems) {
  const game::GameState& st = level.game.state;
  for (int i = 1; i <= st.cannon_count; ++i) {
    const game::Cannon& c = st.cannons[static_cast<std::size_t>(i)];
    auto report = [&](std::string message) { problems.add_for(is_cannon_kind, i, std::move(message)); };
    // Any facing other than 1 or 2 counts as horizontal here, one outside 1 to 4 included.
    const bool vertical_face = c.facing == 1 || c.facing == 2;
    if (c.move_dir < 1 || c.move_dir > 4) {
      report("its direction " + std::to_string(c.move_dir) +
             " is none of 1 to 4: it never moves and gets no guard box");
      continue;
    }
    const bool vertical_move = c.move_dir == 1 || c.move_dir == 2;
    // Facing and travel must lie across each other: facing 1 with direction 2 makes both flags
    // true and is reported.
    if (vertical_face == vertical_move) {
      report("it faces " + direction_name(c.facing) + " but travels " + direction_name(c.move_dir) +
             ": a cannon facing up or down patrols left and right, one facing left or right patrols up "
             "and down, or its image is erased and never drawn again");
    }
    // A cannon that stands and is named by no terminal never uses its track. The direction tests
    // above come first because they hold for standing cannons too: the guard box depends on the
    // direction.
    if (c.moving == 0 && !terminal_links_hazard(st, true, i)) continue;
    // The patrol turns one pixel before a track end: the first direction
    // must point at the end given in the file, at least two pixels away.
    const int from = vertical_move ? c.track_y1 : c.track_x1;
    const int to = vertical_move ? c.track_y2 : c.track_x2;
    const int step = (c.move_dir == 2 || c.move_dir == 4) ? 1 : -1;
    // The step makes the distance positive when the end lies ahead: going left from 100 to 60
    // gives (60 - 100) * -1 = 40, which passes, while going left from 100 to 101 gives -1 and is
    // reported.
    if ((to - from) * step < 2) {
      report("travelling " + direction_name(c.move_dir) + " from " + std::to_string(from) +
             " it never reaches a track end (the end is " + std::to_string(to) +
             "): it runs on until it leaves the screen");
    }
  }
}

void check_quad_routes(const LoadedLevel& level, Problems& problems) {
  const game::GameState& st = level.game.state;
  std::set<int> seen;
  int previous = 0;
  for (const LevelRecord& r : level.records.records) {
    if (r.kind != KIND_QUAD) continue;
    if (seen.count(r.object)) problems.add(r.number, "a second record for quad cannon " + std::to_string(r.object));
    // Each record is held against the one just before it, not against the highest so far: the
    // order 3, 1, 2 gives one finding, at 1. A repeated number is not smaller, so it gets only the
    // finding above.
    if (r.object < previous) {
      problems.add(r.number, "quad cannon " + std::to_string(r.object) + " comes after quad cannon " +
                                 std::to_string(previous) + ": the last quad record sets how many quads move");
    }
    seen.insert(r.object);
    previous = r.object;
  }
  // Gaps show up here: with records for quads 1 and 3 and a quad_count of 3, quad 2 is reported.
  for (int q = 1; q <= st.quad_count; ++q) {
    if (!seen.count(q)) {
      problems.add(0, "quad cannon " + std::to_string(q) + " has no record: the game boxes an empty one at (0, 0)");
      continue;
    }
    const game::QuadCannon& quad = st.quad_cannons[static_cast<std::size_t>(q)];
    auto report = [&](std::string message) { problems.add_for(is_quad, q, std::move(message)); };
    const auto& xs = st.quad_wp_x[static_cast<std::size_t>(q)];
    const auto& ys = st.quad_wp_y[static_cast<std::size_t>(q)];
    const int n = quad.wp_count;
    for (int j = 1; j <= n; ++j) {
      // A waypoint at 12.5 differs from its rounded value and is reported. This runs before the
      // travel test, so the waypoints of standing quads are checked as well.
      if (xs[static_cast<std::size_t>(j)] != round_to_int(xs[static_cast<std::size_t>(j)]) ||
          ys[static_cast<std::size_t>(j)] != round_to_int(ys[static_cast<std::size_t>(j)])) {
        report("waypoint " + std::to_string(j) + " is not a whole pixel: the quad never arrives there");
      }
    }
    const bool travels = quad.moving != 0 || terminal_links_hazard(st, false, q);
    if (!travels) continue;
    // The tests below read waypoints 1 and 2, so a shorter route must stop here.
    if (n < 2) {
      report("it travels but has " + std::to_string(n) + " waypoint" + (n == 1 ? "" : "s") +
             ": it heads for (0, 0) and leaves its route");
      continue;
    }
    auto in_line = [&](int a, int b) {
      const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
      return xs[ia] == xs[ib] || ys[ia] == ys[ib];
    };
    for (int j = 1; j < n; ++j) {
      if (!in_line(j, j + 1)) {
        report("waypoints " + std::to_string(j) + " and " + std::to_string(j + 1) +
               " are not in one row or column: the quad leaves its route");
      }
    }
    // After the last waypoint the route goes on to waypoint 2, not 1: four waypoints run 1, 2, 3,
    // 4, 2, 3 and so on, so 4 and 2 must line up too. With two waypoints they would be the same
    // point, hence n >= 3.
    if (n >= 3 && !in_line(n, 2)) {
      report("the last waypoint and waypoint 2 (where the route goes on) are not in one row or column");
    }
    const int expected = direction_between(xs[1], ys[1], xs[2], ys[2]);
    // With 0 there is no direction to compare: a slanting pair has already been reported by the
    // loop above.
    if (expected != 0 && quad.move_dir != expected) {
      report("it starts travelling " + direction_name(quad.move_dir) + " but waypoint 2 lies " +
             direction_name(expected) + " of waypoint 1: it never arrives");
    }
  }
}

void check_terminals(const LoadedLevel& level, Problems& problems) {
  const game::GameState& st = level.game.state;
  int cards = 0;
  std::set<int> quads;
  // Cards are numbered by their order in the file, so a count is enough to know which exist. Quads
  // bring their own numbers and may leave gaps, so theirs are collected in a set.
  for (const LevelRecord& r : level.records.records) {
    if (r.kind == KIND_CARD) ++cards;
    if (r.kind == KIND_QUAD) quads.insert(r.object);
  }
  for (int t = 1; t <= st.terminal_count; ++t) {
    const auto tt = static_cast<std::size_t>(t);
    auto report = [&](std::string message) { problems.add_for(is_terminal_kind, t, std::move(message)); };
    const int card = st.terminals[tt].card;
    if (card < 1 || card > cards) {
      report("it needs access card " + std::to_string(card) + ", and the level has " +
             (cards == 0 ? std::string("no cards") : "cards 1 to " + std::to_string(cards)) +
             ": it always says the card is missing");
    }
    // `exists` gets the link as the real number it was read as, so each test also asks for a whole
    // number: a link to 2.5 is reported rather than rounded to a neighbour.
    auto check_links = [&](float count, const auto& links, const char* what, auto exists) {
      for (int j = 1; j <= count; ++j) {
        const float link = links[static_cast<std::size_t>(j)];
        if (!exists(link))
          report(std::string("it switches ") + what + " " + number(link) + ", which the level does not have");
      }
    };
    check_links(st.term_field_count[tt], st.term_field_link[tt], "force field",
                [&](float f) { return f >= 1 && f <= st.force_field_count && f == round_to_int(f); });
    check_links(st.term_cannon_count[tt], st.term_cannon_link[tt], "laser cannon",
                [&](float c) { return c >= 1 && c <= st.cannon_count && c == round_to_int(c); });
    check_links(st.term_quad_count[tt], st.term_quad_link[tt], "quad cannon",
                [&](float q) { return q == round_to_int(q) && quads.count(round_to_int(q)) > 0; });
  }
}

void check_cards(const LoadedLevel& level, Problems& problems) {
  const game::GameState& st = level.game.state;
  const Machine& screen = level.game.services.machine();
  // The force field's colour is left out, since a field hurts the player but does not block him.
  auto blocking = [&](int x, int y) {
    const int c = screen.pixel(x, y);
    return c == game::COLOUR_WALL || c == game::COLOUR_GUARD_BOX || c == game::COLOUR_TERMINAL ||
           c == game::COLOUR_EXIT;
  };
  for (int k = 1; k <= game::MAX_CARDS; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    // A slot at (0, 0) counts as holding no card; one with a single coordinate of 0 is still
    // checked.
    if (st.card_x[kk] == 0 && st.card_y[kk] == 0) continue;
    const int cx = round_to_int(st.card_x[kk]), cy = round_to_int(st.card_y[kk]);
    // The player takes the card when his top-left lies strictly inside the
    // card's square (the pick-up's own test): one such place must be free.
    std::string blocked_by;
    bool takeable = false;
    // Tries the 49 top-lefts from the card's corner to 6 pixels right and down, and leaves the
    // choice to on_card. For a card at (100, 50) those it accepts are x 101 to 105 and y 51 to 55.
    // The search ends at the first free one.
    for (int y = cy; y <= cy + 6 && !takeable; ++y) {
      for (int x = cx; x <= cx + 6 && !takeable; ++x) {
        if (!in_playfield(x, y) || !game::on_card(st, k, static_cast<float>(x), static_cast<float>(y))) continue;
        bool free = true;
        // The whole 8 x 8 box of the player has to be clear, so one blocking pixel rules the place
        // out.
        for (int dy = 0; dy < 8 && free; ++dy) {
          for (int dx = 0; dx < 8 && free; ++dx) {
            if (blocking(x + dx, y + dy)) {
              free = false;
              // Only the first obstacle met is kept as the example for the message. It stays empty
              // if no place got as far as the pixel test, and the message then ends without a
              // colour.
              if (blocked_by.empty()) {
                blocked_by = " (colour " + std::to_string(screen.pixel(x + dx, y + dy)) + " at (" +
                             std::to_string(x + dx) + ", " + std::to_string(y + dy) + "))";
              }
            }
          }
        }
        takeable = free;
      }
    }
    if (!takeable) {
      problems.add_for([](float kind) { return kind == KIND_CARD; }, k,
                       "the card cannot be taken: the player's top-left must come one to five pixels right of and "
                       "below the card's, and every such place is blocked" +
                           blocked_by);
    }
  }
}

void check_fields(const LoadedLevel& level, Problems& problems) {
  const game::GameState& st = level.game.state;
  for (int f = 1; f <= st.force_field_count; ++f) {
    const int on = st.force_fields[static_cast<std::size_t>(f)].on;
    // With on = 2, for instance, the field starts undrawn, and the first switch is spent on
    // turning it off.
    if (on != 0 && on != 1) {
      problems.add_for(
          is_field, f,
          "it starts with on = " + std::to_string(on) + ": only 1 draws it, and its first switch turns it off");
    }
  }
}

}  // namespace vortan::levels
