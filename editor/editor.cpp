/*
 * Turns pointer and key actions into changes of the level held in an Editor. Pointer calls go to
 * the tool in hand: cards, terminals, the start, the exit and waypoints are placed at the press,
 * while walls, fields and cannon tracks need the release as well. New objects pass through one
 * routine that checks the game's limits, takes an undo snapshot and selects the result. A change
 * to the level must be preceded by remember(), which also raises the redraw and unsaved flags.
 * Numbers shown to the player come from record order, except a quad's, so deleting an object
 * renumbers what terminals refer to.
 */
#include "editor/editor.hpp"

#include <algorithm>
#include <cmath>

#include "game/core/game_state.hpp"
#include "vortan/text.hpp"

namespace vortan::editor {
namespace {

// Each undo step is a copy of the whole level, so this bounds the memory a long session takes.
constexpr std::size_t UNDO_DEPTH = 200;

template <typename T>
bool is(const LevelRecord& r) {
  return std::holds_alternative<T>(r.object);
}

// The families the game numbers apart: cannons, fields, cards, terminals.
enum class Family { NONE, CANNON, FIELD, CARD, TERMINAL, QUAD };

// Walls, the start, the exit and records of other kinds give NONE: they have no number, no limit
// in the table below, and no terminal can switch them.
Family family_of(const LevelObject& o) {
  if (std::holds_alternative<Cannon>(o)) return Family::CANNON;
  if (std::holds_alternative<Field>(o)) return Family::FIELD;
  if (std::holds_alternative<Card>(o)) return Family::CARD;
  if (std::holds_alternative<Terminal>(o)) return Family::TERMINAL;
  if (std::holds_alternative<Quad>(o)) return Family::QUAD;
  return Family::NONE;
}

// Rounds for display only; the coordinate or number kept in the level stays as it was.
std::string whole(double v) { return number_text(std::round(v)); }

const char* direction_name(double dir) {
  switch (direction_code(dir)) {
    case DIR_UP: return "up";
    case DIR_DOWN: return "down";
    case DIR_LEFT: return "left";
    case DIR_RIGHT: return "right";
    default: return "nowhere";
  }
}

// Clockwise: up, right, down, left.
int turned(int dir) {
  // Left falls to the default with anything that is no direction, so the result is one of the four
  // whatever comes in.
  switch (dir) {
    case DIR_UP: return DIR_RIGHT;
    case DIR_RIGHT: return DIR_DOWN;
    case DIR_DOWN: return DIR_LEFT;
    default: return DIR_UP;
  }
}

bool across_rows(int dir) { return dir == DIR_LEFT || dir == DIR_RIGHT; }

// A facing across the travel direction `dir`: `wanted` when it is one, else
// down for a cannon travelling along a row, right for one along a column.
int facing_across(int dir, int wanted) {
  const bool wanted_vertical = wanted == DIR_UP || wanted == DIR_DOWN;
  if (across_rows(dir)) return wanted_vertical ? wanted : DIR_DOWN;
  return wanted_vertical ? DIR_RIGHT : wanted;
}

// The direction from `a` to `b` along the axis it moves most on.
int direction_between(Point a, Point b) {
  // A tie goes to the horizontal, as in on_axis, so a direction and the point moved onto the axis
  // agree. Two equal points give right.
  if (std::fabs(b.x - a.x) >= std::fabs(b.y - a.y)) return b.x >= a.x ? DIR_RIGHT : DIR_LEFT;
  return b.y >= a.y ? DIR_DOWN : DIR_UP;
}

// `b` moved onto the row or column of `a`, whichever it is nearer.
Point on_axis(Point a, Point b) {
  if (std::fabs(b.x - a.x) >= std::fabs(b.y - a.y)) return {b.x, a.y};
  return {a.x, b.y};
}

// Walls, fields and records of other kinds have no picture and count as a single pixel. A cannon's
// facing is clamped to 1 to 4 because it picks one of four array entries.
PictureSizes::Size size_of(const Editor& e, const LevelObject& o) {
  const PictureSizes& s = e.sizes;
  if (const auto* c = std::get_if<Cannon>(&o))
    return s.cannon[static_cast<std::size_t>(std::clamp(c->facing, 1, 4) - 1)];
  if (std::holds_alternative<Card>(o)) return s.card;
  if (const auto* t = std::get_if<Terminal>(&o)) return t->tall ? s.tall_terminal : s.small_terminal;
  if (std::holds_alternative<Quad>(o)) return s.quad;
  if (std::holds_alternative<ExitPass>(o)) return s.exit;
  if (std::holds_alternative<Start>(o)) return s.player;
  return {1, 1};
}

// A picture's top-left kept so that the whole picture is on the playfield.
Point inside(PictureSizes::Size size, Point p) {
  // The limits are for the top-left corner, so the picture's size comes off the right and bottom
  // edges. The picture must fit the playfield, since std::clamp needs its low limit not above its
  // high one.
  return {std::clamp(p.x, 0.0, static_cast<double>(SCREEN_WIDTH - size.width)),
          std::clamp(p.y, static_cast<double>(PLAYFIELD_TOP), static_cast<double>(SCREEN_HEIGHT - size.height))};
}

Point on_screen(Point p) {
  return {std::clamp(p.x, 0.0, static_cast<double>(SCREEN_WIDTH - 1)),
          std::clamp(p.y, static_cast<double>(PLAYFIELD_TOP), static_cast<double>(SCREEN_HEIGHT - 1))};
}

// The one point that stands for an object when it is dragged or picked: the first end of a line,
// the start of a track, the first waypoint. A quad without waypoints and a record of another kind
// give 0,0.
Point anchor(const LevelObject& o) {
  return std::visit(
      [](const auto& v) -> Point {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Wall> || std::is_same_v<T, Field>) return v.a;
        if constexpr (std::is_same_v<T, Cannon>) return v.start;
        if constexpr (std::is_same_v<T, Quad>) return v.path.empty() ? Point{} : v.path.front();
        if constexpr (std::is_same_v<T, Card> || std::is_same_v<T, Terminal> || std::is_same_v<T, ExitPass> ||
                      std::is_same_v<T, Start>)
          return v.at;
        return Point{};
      },
      o);
}

void shift(Point& p, double dx, double dy) {
  p.x += dx;
  p.y += dy;
}

// Moves all the points together, so a wall keeps its length and a path its shape. A record of
// another kind has no known place and is left untouched.
void shift(LevelObject& o, double dx, double dy) {
  std::visit(
      [dx, dy](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Wall> || std::is_same_v<T, Field>) {
          shift(v.a, dx, dy);
          shift(v.b, dx, dy);
        } else if constexpr (std::is_same_v<T, Cannon>) {
          shift(v.start, dx, dy);
          shift(v.end, dx, dy);
        } else if constexpr (std::is_same_v<T, Quad>) {
          for (Point& p : v.path) shift(p, dx, dy);
        } else if constexpr (!std::is_same_v<T, OtherKind>) {
          shift(v.at, dx, dy);
        }
      },
      o);
}

// The move that keeps every point of the object on the playfield (and every
// picture whole) nearest to (dx, dy).
void shift_inside(const Editor& e, LevelObject& o, double dx, double dy) {
  // The move is tried on a copy, and the box of that copy shows how far it went over an edge. With
  // a top edge at 7 and the playfield starting at 11, dy grows by 4, and only then is the real
  // object moved.
  LevelObject moved = o;
  shift(moved, dx, dy);
  const std::array<double, 4> box = object_box(e, LevelRecord{1, moved});
  if (box[0] < 0) dx -= box[0];
  if (box[1] < PLAYFIELD_TOP) dy += PLAYFIELD_TOP - box[1];
  if (box[2] > SCREEN_WIDTH - 1) dx -= box[2] - (SCREEN_WIDTH - 1);
  if (box[3] > SCREEN_HEIGHT - 1) dy -= box[3] - (SCREEN_HEIGHT - 1);
  shift(o, dx, dy);
}

// Measures to the segment, not to the endless line through it. From 0,0 to 10,0 the point 5,3
// gives t 0.5 and distance 3; the point 14,3 gives t 1.4, clamped to 1, and distance 5 from the
// end.
double distance_to_line(Point p, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  // This is the squared length; it is 0 when both ends coincide, and then t stays 0 to avoid the
  // division.
  const double length = vx * vx + vy * vy;
  double t = length == 0 ? 0 : ((p.x - a.x) * vx + (p.y - a.y) * vy) / length;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

int count_of(const Level& level, Family family) {
  int n = 0;
  for (const LevelRecord& r : level.records) n += family_of(r.object) == family ? 1 : 0;
  return n;
}

// Everything but FIELD and CANNON ends at the quads, so callers must have ruled out the families
// no terminal switches.
Links& links_of(Terminal& t, Family family) {
  if (family == Family::FIELD) return t.fields;
  if (family == Family::CANNON) return t.cannons;
  return t.quads;
}

// After object `number` of `family` is gone: the terminals no longer name
// it, and the later ones of the family move down a number.
void forget(Level& level, Family family, int number) {
  for (LevelRecord& r : level.records) {
    if (auto* t = std::get_if<Terminal>(&r.object)) {
      // With field 2 deleted, the list 1, 2, 3 first loses its 2 and then has 3 lowered to 2: the
      // same two fields under their new numbers.
      std::vector<double>& numbers = links_of(*t, family).numbers;
      std::erase(numbers, static_cast<double>(number));
      for (double& n : numbers)
        if (n > number) n -= 1;
    }
  }
  // The other families are numbered by their order in the records and close the gap by themselves.
  // A quad carries its number in the record, so it has to be lowered here.
  if (family != Family::QUAD) return;
  for (LevelRecord& r : level.records)
    if (auto* q = std::get_if<Quad>(&r.object); q && q->index > number) q->index -= 1;
}

// How many of a family the game's tables hold, in words for the player.
struct FamilyLimit {
  Family family;
  int most;
  const char* objects;
};
constexpr FamilyLimit FAMILY_LIMITS[] = {
    {Family::CANNON, game::MAX_CANNONS, "laser cannons"},
    {Family::FIELD, game::MAX_FORCE_FIELDS, "force fields"},
    {Family::CARD, game::MAX_CARDS, "cards"},
    {Family::TERMINAL, game::MAX_TERMINALS, "terminals"},
    {Family::QUAD, game::MAX_QUADS, "quad cannons"},
};

// True when the level has room for one more of `family`; else the player
// is told the game's limit.
bool room_for(Editor& e, Family family) {
  // NONE is not in the table, so walls, the start and the exit are never refused.
  for (const FamilyLimit& limit : FAMILY_LIMITS) {
    if (limit.family == family && count_of(e.level, family) >= limit.most) {
      e.message = "A level holds at most " + std::to_string(limit.most) + " " + limit.objects;
      e.changed = true;
      return false;
    }
  }
  return true;
}

// Adds the object when the game's tables have room for it.
bool add(Editor& e, LevelObject object) {
  // Asked before the snapshot, so a refused object leaves undo and redo as they were.
  if (!room_for(e, family_of(object))) return false;
  remember(e);
  e.level.records.push_back(LevelRecord{1, std::move(object)});
  e.selected = static_cast<int>(e.level.records.size()) - 1;
  return true;
}

// The start and the exit pass are one of a kind: a new one takes the old one's place.
template <typename T>
void place_single(Editor& e, T object) {
  // The record keeps its index, so the order of the others, and with it their numbers, does not
  // change.
  for (std::size_t i = 0; i < e.level.records.size(); ++i) {
    if (is<T>(e.level.records[i])) {
      remember(e);
      e.level.records[i].object = object;
      e.selected = static_cast<int>(i);
      return;
    }
  }
  add(e, object);  // one of a kind: always room
}

void place(Editor& e, Point at) {
  const Point p = snap(e, at);
  switch (e.tool) {
    case Tool::CARD:
      if (!add(e, Card{inside(e.sizes.card, p), static_cast<double>(count_of(e.level, Family::CARD) + 1)})) return;
      break;
    case Tool::SMALL_TERMINAL:
    case Tool::TALL_TERMINAL: {
      Terminal t;
      t.tall = e.tool == Tool::TALL_TERMINAL;
      t.at = inside(t.tall ? e.sizes.tall_terminal : e.sizes.small_terminal, p);
      if (add(e, t)) e.message = "L, then click what it switches";
      return;
    }
    case Tool::START: place_single(e, Start{inside(e.sizes.player, p), static_cast<double>(e.facing)}); break;
    case Tool::EXIT: place_single(e, ExitPass{inside(e.sizes.exit, p)}); break;
    case Tool::QUAD: {
      // Checked at the first waypoint, so the player does not draw a whole path only to have it
      // refused.
      if (e.quad_path.empty() && !room_for(e, Family::QUAD)) return;
      Point w = inside(e.sizes.quad, p);
      // Each leg runs along a row or a column. Both points are already kept inside, and the result
      // takes one coordinate from each, so it stays inside too.
      if (!e.quad_path.empty()) w = on_axis(e.quad_path.back(), w);
      // A second click on the same spot would make a leg of no length, so it is ignored.
      if (!e.quad_path.empty() && w == e.quad_path.back()) return;
      e.quad_path.push_back(w);
      e.message = "Waypoint " + std::to_string(e.quad_path.size()) + ": Enter ends the path";
      // The path is full, so it ends without waiting for Enter; finish_quad then replaces the
      // waypoint message.
      if (e.quad_path.size() == static_cast<std::size_t>(game::MAX_WAYPOINTS)) finish_quad(e);
      return;
    }
    default: return;
  }
  e.message = describe(e, e.selected);
}

// Switches a link on or off: a number already in the terminal's list is taken out, a new one is
// added while the list has room. The caller makes sure that something is selected; a target of -1
// means the click hit nothing.
void link(Editor& e, int target) {
  auto* t = std::get_if<Terminal>(&e.level.records[static_cast<std::size_t>(e.selected)].object);
  e.linking = false;
  // The right button can select another object while linking is on, so the selection need not be a
  // terminal any more.
  if (t == nullptr) return;
  const Family family = target < 0 ? Family::NONE : family_of(e.level.records[static_cast<std::size_t>(target)].object);
  if (family != Family::FIELD && family != Family::CANNON && family != Family::QUAD) {
    e.message = "A terminal switches fields and cannons";
    return;
  }
  const double number = object_number(e.level, target);
  remember(e);
  t = std::get_if<Terminal>(&e.level.records[static_cast<std::size_t>(e.selected)].object);
  std::vector<double>& numbers = links_of(*t, family).numbers;
  const auto most = static_cast<std::size_t>(family == Family::CANNON  ? game::MAX_TERMINAL_CANNON_LINKS
                                             : family == Family::FIELD ? game::MAX_TERMINAL_FIELD_LINKS
                                                                       : game::MAX_TERMINAL_QUAD_LINKS);
  if (std::find(numbers.begin(), numbers.end(), number) != numbers.end()) {
    std::erase(numbers, number);
  } else if (numbers.size() < most) {
    numbers.push_back(number);
  } else {
    // The list did not change, so the snapshot taken above is removed; otherwise the next undo
    // would appear to do nothing.
    e.undo.pop_back();
    e.message = "A terminal switches no more of those";
    return;
  }
  e.message = describe(e, e.selected);
}

}  // namespace

// Rounds to the nearest grid point, halves away from zero: on grid 4, 9 becomes 8 and 10 becomes
// 12. The grid must not be 0.
Point snap(const Editor& e, Point at) {
  const double g = e.grid;
  return {std::round(at.x / g) * g, std::round(at.y / g) * g};
}

// Call it before the change, as it copies the level as it stands. Redo is cleared because its
// levels followed from a state that the new change leaves behind.
void remember(Editor& e) {
  e.undo.push_back(e.level);
  if (e.undo.size() > UNDO_DEPTH) e.undo.erase(e.undo.begin());
  e.redo.clear();
  e.changed = true;
  e.unsaved = true;
}

bool undo(Editor& e) {
  if (e.undo.empty()) return false;
  // The present level goes to redo before it is replaced, so redo can bring it back.
  e.redo.push_back(std::move(e.level));
  e.level = std::move(e.undo.back());
  e.undo.pop_back();
  // The selection is an index into the records, and in the restored level that index may be
  // another object or none.
  e.selected = -1;
  e.changed = e.unsaved = true;
  return true;
}

bool redo(Editor& e) {
  if (e.redo.empty()) return false;
  e.undo.push_back(std::move(e.level));
  e.level = std::move(e.redo.back());
  e.redo.pop_back();
  e.selected = -1;
  e.changed = e.unsaved = true;
  return true;
}

void pointer_down(Editor& e, Point at) {
  e.press = at;
  e.pointer = at;
  e.changed = true;
  // Linking comes before the tool in hand, so this click neither selects nor places anything.
  if (e.linking && e.selected >= 0) {
    link(e, object_at(e, at));
    return;
  }
  if (e.tool == Tool::SELECT) {
    e.selected = object_at(e, at);
    e.dragging = false;
    e.message = e.selected >= 0 ? describe(e, e.selected) : "";
    if (e.selected >= 0) e.drag_from = anchor(e.level.records[static_cast<std::size_t>(e.selected)].object);
    return;
  }
  place(e, at);
}

void pointer_move(Editor& e, Point at) {
  e.pointer = at;
  e.changed = true;
  // Undo during a drag clears the selection, and the rest of the drag is then ignored.
  if (e.tool != Tool::SELECT || !e.press || e.selected < 0) return;
  const Point from = snap(e, *e.press), to = snap(e, at);
  // A press that has not yet left its grid point is still a click: no snapshot, so merely
  // selecting adds no undo step.
  if (!e.dragging && from == to) return;
  // One snapshot at the first real move makes the whole drag a single undo step.
  if (!e.dragging) remember(e);
  e.dragging = true;
  LevelObject& o = e.level.records[static_cast<std::size_t>(e.selected)].object;
  const Point now = anchor(o);
  // The goal is worked out from the place at the press, not from the last step, so being held at
  // an edge adds no error. Object at 13, press snapped to 12, pointer now at 20: the goal is 21,
  // and from a present 17 the shift is 4. An object off the grid keeps its offset.
  shift_inside(e, o, e.drag_from.x + to.x - from.x - now.x, e.drag_from.y + to.y - from.y - now.y);
}

void pointer_up(Editor& e, Point at) {
  e.pointer = at;
  e.changed = true;
  if (!e.press) return;
  const Point a = on_screen(snap(e, *e.press));
  const Point b = on_screen(snap(e, at));
  // Cleared for every tool, so later moves without a button no longer drag.
  e.press.reset();
  e.dragging = false;
  if (e.tool == Tool::WALL || e.tool == Tool::FIELD) {
    // Both ends are snapped, so a drag that stays near one grid point also ends here.
    if (a == b) {
      e.message = "Drag from one end to the other";
      return;
    }
    if (!add(e, e.tool == Tool::WALL ? LevelObject{Wall{a, b}} : LevelObject{Field{a, b, 0, 1}})) return;
    e.message = describe(e, e.selected);
  } else if (e.tool == Tool::CANNON) {
    Cannon c;
    // No distance left after snapping means a click, and the cannon stands.
    c.moving = on_axis(a, b) == a ? 0 : 1;
    c.dir = c.moving != 0 ? direction_between(a, on_axis(a, b)) : DIR_RIGHT;
    // A cannon patrols across the way it faces: along a row it faces up or
    // down, along a column left or right.
    c.facing = c.moving != 0 ? facing_across(static_cast<int>(c.dir), e.facing) : e.facing;
    // The facing has to be settled first: it picks the picture, and the picture's size decides how
    // near the edge the track may run.
    const PictureSizes::Size size = e.sizes.cannon[static_cast<std::size_t>(c.facing - 1)];
    c.start = inside(size, a);
    c.end = inside(size, on_axis(c.start, b));
    // Near an edge both ends can be pulled to the same place, which leaves no track to travel.
    if (c.end == c.start) c.moving = 0;
    if (add(e, c)) e.message = describe(e, e.selected);
  }
}

void finish_quad(Editor& e) {
  if (e.quad_path.empty()) return;
  // Asked again because the level can have gained a quad since the first waypoint, by redo for
  // example. The path is dropped, so the next click starts a new one.
  if (!room_for(e, Family::QUAD)) {
    e.quad_path.clear();
    return;
  }
  Quad q;
  q.index = count_of(e.level, Family::QUAD) + 1;
  q.path = std::move(e.quad_path);
  // A vector that was moved from has no promised content; clearing it makes sure that the next
  // click is a first waypoint.
  e.quad_path.clear();
  // One waypoint makes a cannon that stands; two or more make one that sets off along its first
  // leg.
  q.moving = q.path.size() > 1 ? 1 : 0;
  q.dir = q.path.size() > 1 ? direction_between(q.path[0], q.path[1]) : DIR_RIGHT;
  if (add(e, q)) e.message = describe(e, e.selected);
}

void delete_selected(Editor& e) {
  if (e.selected < 0) return;
  const auto index = static_cast<std::size_t>(e.selected);
  const Family family = family_of(e.level.records[index].object);
  // Taken before the erase, since the number is found by counting the records up to this index.
  const int number = object_number(e.level, e.selected);
  remember(e);
  e.level.records.erase(e.level.records.begin() + static_cast<std::ptrdiff_t>(index));
  if (family == Family::FIELD || family == Family::CANNON || family == Family::QUAD) forget(e.level, family, number);
  e.selected = -1;
  e.message = "Deleted";
}

// Each call is its own undo step. The move is not snapped, so an object off the grid stays off it
// by the same amount, except where an edge stops it.
void nudge_selected(Editor& e, double dx, double dy) {
  if (e.selected < 0) return;
  remember(e);
  shift_inside(e, e.level.records[static_cast<std::size_t>(e.selected)].object, dx, dy);
  e.message = describe(e, e.selected);
}

void turn(Editor& e) {
  LevelRecord* r = e.selected >= 0 ? &e.level.records[static_cast<std::size_t>(e.selected)] : nullptr;
  if (r != nullptr && (is<Cannon>(*r) || is<Start>(*r))) {
    remember(e);
    if (auto* c = std::get_if<Cannon>(&r->object)) {
      // A travelling cannon turns only to the other side of its track.
      c->facing = c->moving != 0 ? turned(turned(c->facing)) : turned(c->facing);
      // Turning can change the size of the picture, so a move of nothing is used to pull it back
      // inside the edges.
      shift_inside(e, r->object, 0, 0);
    } else {
      auto& s = std::get<Start>(r->object);
      s.dir = turned(direction_code(s.dir));
    }
    e.message = describe(e, e.selected);
    return;
  }
  e.facing = turned(e.facing);
  e.changed = true;
  e.message = std::string("New cannons and starts face ") + direction_name(e.facing);
}

void step_selected(Editor& e, int step) {
  if (e.selected < 0) return;
  LevelObject& o = e.level.records[static_cast<std::size_t>(e.selected)].object;
  if (auto* t = std::get_if<Terminal>(&o)) {
    const double card = std::clamp(t->card + step, 1.0, static_cast<double>(game::MAX_CARDS));
    // At either end of the range nothing changes, and no undo step is spent on it.
    if (card == t->card) return;
    remember(e);
    std::get<Terminal>(e.level.records[static_cast<std::size_t>(e.selected)].object).card = card;
  } else if (std::holds_alternative<Field>(o)) {
    remember(e);
    Field& f = std::get<Field>(e.level.records[static_cast<std::size_t>(e.selected)].object);
    // The field flips whichever way the step goes; a value other than 1 counts as off and becomes
    // 1.
    f.on = f.on == 1 ? 0 : 1;
  } else {
    return;
  }
  e.message = describe(e, e.selected);
}

std::array<double, 4> object_box(const Editor& e, const LevelRecord& record) {
  const LevelObject& o = record.object;
  if (const auto* w = std::get_if<Wall>(&o))
    return {std::min(w->a.x, w->b.x), std::min(w->a.y, w->b.y), std::max(w->a.x, w->b.x), std::max(w->a.y, w->b.y)};
  if (const auto* f = std::get_if<Field>(&o))
    return {std::min(f->a.x, f->b.x), std::min(f->a.y, f->b.y), std::max(f->a.x, f->b.x), std::max(f->a.y, f->b.y)};
  // For pictures the box spans the whole cannon track or quad path, so a move limited by it keeps
  // every stop on the playfield.
  const PictureSizes::Size size = size_of(e, o);
  Point low = anchor(o), high = low;
  if (const auto* c = std::get_if<Cannon>(&o)) {
    low = {std::min(c->start.x, c->end.x), std::min(c->start.y, c->end.y)};
    high = {std::max(c->start.x, c->end.x), std::max(c->start.y, c->end.y)};
  }
  if (const auto* q = std::get_if<Quad>(&o)) {
    for (const Point& p : q->path) {
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
  }
  // The corners are inclusive: a picture 8 wide at x 10 reaches 17.
  return {low.x, low.y, high.x + size.width - 1, high.y + size.height - 1};
}

int object_at(const Editor& e, Point at) {
  // Goes backwards so that, where objects overlap, the later record is picked.
  for (int i = static_cast<int>(e.level.records.size()) - 1; i >= 0; --i) {
    const LevelRecord& r = e.level.records[static_cast<std::size_t>(i)];
    if (const auto* w = std::get_if<Wall>(&r.object)) {
      if (distance_to_line(at, w->a, w->b) <= 2) return i;
      continue;
    }
    if (const auto* f = std::get_if<Field>(&r.object)) {
      if (distance_to_line(at, f->a, f->b) <= 2) return i;
      continue;
    }
    if (is<OtherKind>(r)) continue;
    // A picture: its own box at its place (not the whole track or path).
    const PictureSizes::Size size = size_of(e, r.object);
    const Point p = anchor(r.object);
    // One pixel of margin on each side makes small pictures easier to hit: 8 wide at x 10 answers
    // from 9 to 18.
    if (at.x >= p.x - 1 && at.x <= p.x + size.width && at.y >= p.y - 1 && at.y <= p.y + size.height) return i;
  }
  return -1;
}

// The index must be a valid record; unlike describe, nothing here checks it.
int object_number(const Level& level, int index) {
  const LevelObject& o = level.records[static_cast<std::size_t>(index)].object;
  // Rounded as the game rounds a quad's number (2.5 is quad 2).
  if (const auto* q = std::get_if<Quad>(&o)) return round_to_int(q->index);
  const Family family = family_of(o);
  if (family == Family::NONE) return 0;
  int n = 0;
  // Counts its own family up to and including the record: in wall, cannon, card, cannon, the last
  // is cannon 2.
  for (int i = 0; i <= index; ++i) n += family_of(level.records[static_cast<std::size_t>(i)].object) == family ? 1 : 0;
  return n;
}

// An index out of range, such as -1 for no selection, gives an empty text, so callers can pass the
// selection as it is.
std::string describe(const Editor& e, int index) {
  if (index < 0 || index >= static_cast<int>(e.level.records.size())) return "";
  const LevelObject& o = e.level.records[static_cast<std::size_t>(index)].object;
  const std::string n = std::to_string(object_number(e.level, index));
  if (const auto* w = std::get_if<Wall>(&o))
    return "Wall " + whole(w->a.x) + "," + whole(w->a.y) + " to " + whole(w->b.x) + "," + whole(w->b.y);
  if (const auto* f = std::get_if<Field>(&o)) return "Field " + n + (f->on == 1 ? ", on (+/- off)" : ", off (+/- on)");
  if (const auto* c = std::get_if<Cannon>(&o))
    return "Cannon " + n + " faces " + direction_name(c->facing) + (c->moving != 0 ? ", travels" : ", stands");
  if (const auto* q = std::get_if<Quad>(&o))
    return "Quad " + n + ", " + std::to_string(q->path.size()) + " waypoints" + (q->moving != 0 ? "" : ", stands");
  if (std::holds_alternative<Card>(o)) return "Card " + n;
  if (const auto* t = std::get_if<Terminal>(&o)) {
    std::string text = "Term " + n + " card " + whole(t->card);
    const auto list = [&text](const char* what, const Links& links) {
      // An empty list adds not even its letter, which keeps the status line short.
      if (links.numbers.empty()) return;
      text += std::string(" ") + what;
      for (double v : links.numbers) text += " " + whole(v);
    };
    list("F", t->fields);
    list("C", t->cannons);
    list("Q", t->quads);
    return text;
  }
  if (const auto* s = std::get_if<Start>(&o)) return std::string("Start, facing ") + direction_name(s->dir);
  if (std::holds_alternative<ExitPass>(o)) return "Exit pass";
  return "Record of kind " + number_text(record_kind(o));
}

// The leading digit is the key that picks the tool, so it has to agree with the table of tools in
// editor_program.cpp.
std::string tool_hint(Tool tool) {
  switch (tool) {
    case Tool::SELECT: return "1 Select: click, drag, Del";
    case Tool::WALL: return "2 Wall: drag end to end";
    case Tool::FIELD: return "3 Field: drag end to end";
    case Tool::CANNON: return "4 Cannon: drag its track";
    case Tool::QUAD: return "5 Quad: click waypoints";
    case Tool::CARD: return "6 Card: click to place";
    case Tool::SMALL_TERMINAL: return "7 Small terminal: click";
    case Tool::TALL_TERMINAL: return "8 Tall terminal: click";
    case Tool::START: return "9 Start: click, R turns";
    case Tool::EXIT: return "0 Exit pass: click";
  }
  return "";
}

}  // namespace vortan::editor
