/*
 * Redraws the whole editor screen from the editor's state on every call, keeping nothing between
 * calls. draw_editor clears the screen, draws the level's records, then puts the checker's boxes,
 * the selection, the unfinished drawing and the status line over them in that order, so later
 * marks lie on top. Records pass through helpers that test coordinates first, since a level file
 * may hold any position. picture_sizes measures the same loaded pictures that are drawn here, so
 * that the editor's object boxes can match them.
 */
#include "editor/editor_screen.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace vortan::editor {
namespace {

using game::Sprite;

constexpr int COLOUR_BORDER = 4;
constexpr int COLOUR_WALL = 32;
constexpr int COLOUR_FIELD = 50;
constexpr int COLOUR_TEXT = 15;
constexpr int STATUS_COLUMNS = 39;

Sprite cannon_picture(int facing) {
  switch (facing) {
    case DIR_DOWN: return Sprite::LDN;
    case DIR_LEFT: return Sprite::LLT;
    case DIR_RIGHT: return Sprite::LRT;
    default: return Sprite::LUP;
  }
}

// A level read from a file may put an object anywhere, while the screen's
// drawing calls take 16-bit coordinates: what reaches beyond them lies far off
// the screen and is left undrawn (the checker names it).
bool drawable(std::initializer_list<double> coordinates) {
  // A NaN fails both comparisons, so it counts as not drawable too.
  return std::all_of(coordinates.begin(), coordinates.end(),
                     [](double c) { return c >= COORDINATE_LOW && c <= COORDINATE_HIGH; });
}

// All or nothing: one end out of range leaves out the whole line, which is not clipped.
void line(Services& s, Point a, Point b, int colour) {
  if (drawable({a.x, a.y, b.x, b.y})) s.draw_line(a.x, a.y, b.x, b.y, colour);
}

// Draws a picture only where it is whole on the screen (a level read from a
// file may put one off it); a box in its place otherwise.
void picture(Services& s, const game::GameState& pictures, Sprite sprite, Point at) {
  const SpriteImage& image = pictures.sprite(sprite);
  const double x = std::round(at.x), y = std::round(at.y);
  // Whole means the far edge may touch the screen's edge: on 320 columns a picture 16 wide fits at
  // x = 304, but at 305 it becomes the 8 by 8 box. A picture of no width gets the box as well, so
  // its object can still be seen.
  if (x >= 0 && y >= 0 && x + image.width <= SCREEN_WIDTH && y + image.height <= SCREEN_HEIGHT && image.width > 0) {
    s.draw_image(x, y, image, DrawMode::XOR);
  } else if (drawable({x, y, x + 7, y + 7})) {
    s.draw_box(x, y, x + 7, y + 7, COLOUR_MARK);
  }
}

void dotted_line(Services& s, Point a, Point b, int colour) {
  if (!drawable({a.x, a.y, b.x, b.y})) return;
  const double steps = std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  // One dot every 3 pixels along the longer axis. From (10,20) to (22,26) steps is 12, and i = 0,
  // 3, 6, 9, 12 gives (10,20), (13,21.5), (16,23) and so on to (22,26). The far end gets a dot
  // only when steps is a multiple of 3. Equal ends give a single dot, and the test for 0 avoids
  // dividing 0 by 0. The range check above also bounds the number of turns.
  for (double i = 0; i <= steps; i += 3) {
    const double t = steps == 0 ? 0 : i / steps;
    s.set_pixel(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), colour);
  }
}

void draw_record(Services& s, const LevelRecord& r, const game::GameState& pictures) {
  const LevelObject& o = r.object;
  if (const auto* w = std::get_if<Wall>(&o)) {
    line(s, w->a, w->b, COLOUR_WALL);
  } else if (const auto* f = std::get_if<Field>(&o)) {
    // A field that starts off is drawn dotted: the game shows nothing there.
    if (f->on == 1) {
      line(s, f->a, f->b, COLOUR_FIELD);
    } else {
      dotted_line(s, f->a, f->b, COLOUR_FIELD);
    }
  } else if (const auto* c = std::get_if<Cannon>(&o)) {
    if (c->moving != 0) dotted_line(s, c->start, c->end, COLOUR_TRACK);
    picture(s, pictures, cannon_picture(c->facing), c->start);
  } else if (const auto* card = std::get_if<Card>(&o)) {
    picture(s, pictures, Sprite::CB, card->at);
  } else if (const auto* t = std::get_if<Terminal>(&o)) {
    picture(s, pictures, t->tall ? Sprite::CBI1 : Sprite::MC, t->at);
  } else if (const auto* q = std::get_if<Quad>(&o)) {
    // Starts at the second point, so a path of one point draws no track, only the picture below.
    for (std::size_t i = 1; i < q->path.size(); ++i) dotted_line(s, q->path[i - 1], q->path[i], COLOUR_TRACK);
    if (!q->path.empty()) picture(s, pictures, Sprite::QUAD, q->path.front());
  } else if (const auto* x = std::get_if<ExitPass>(&o)) {
    picture(s, pictures, Sprite::PASS, x->at);
  } else if (const auto* st = std::get_if<Start>(&o)) {
    picture(s, pictures, player_picture(st->dir), st->at);
  }
}

void box_round(Services& s, const std::array<double, 4>& box, double margin, int colour) {
  const double x1 = box[0] - margin, y1 = box[1] - margin, x2 = box[2] + margin, y2 = box[3] + margin;
  if (drawable({x1, y1, x2, y2})) s.draw_box(x1, y1, x2, y2, colour);
}

// The editor's message goes before the checker's first finding, and that before the tool's hint.
// The text is padded or cut to exactly STATUS_COLUMNS.
std::string status_text(const Editor& e, const std::vector<Mark>& marks) {
  std::string text = e.message;
  if (text.empty() && !marks.empty()) text = marks.front().text;
  if (text.empty()) text = tool_hint(e.tool) + "  F1 keys";
  text.resize(STATUS_COLUMNS, ' ');
  return text;
}

}  // namespace

Sprite player_picture(double dir) {
  switch (direction_code(dir)) {
    case DIR_DOWN: return Sprite::DN1;
    case DIR_LEFT: return Sprite::LT1;
    case DIR_RIGHT: return Sprite::RT1;
    default: return Sprite::UP1;
  }
}

PictureSizes picture_sizes(const game::GameState& pictures) {
  const auto size = [&pictures](Sprite sprite) {
    const SpriteImage& image = pictures.sprite(sprite);
    // At least 1 by 1, so an empty picture still gives its object a size.
    return PictureSizes::Size{std::max(image.width, 1), std::max(image.height, 1)};
  };
  PictureSizes sizes;
  // Order: up, down, left, right.
  sizes.cannon = {size(Sprite::LUP), size(Sprite::LDN), size(Sprite::LLT), size(Sprite::LRT)};
  sizes.card = size(Sprite::CB);
  sizes.small_terminal = size(Sprite::MC);
  sizes.tall_terminal = size(Sprite::CBI1);
  sizes.quad = size(Sprite::QUAD);
  sizes.exit = size(Sprite::PASS);
  sizes.player = size(Sprite::RT1);
  return sizes;
}

void draw_editor(Services& s, const Editor& e, const game::GameState& pictures, const std::vector<Mark>& marks) {
  s.clear_screen();
  s.draw_line(0, PLAYFIELD_TOP - 1, SCREEN_WIDTH - 1, PLAYFIELD_TOP - 1, COLOUR_BORDER);
  for (const LevelRecord& r : e.level.records) draw_record(s, r, pictures);
  for (const Mark& mark : marks) {
    // A finding about the level as a whole has record -1 and gets no box, though its text can
    // still reach the status line.
    if (mark.record >= 0 && mark.record < static_cast<int>(e.level.records.size())) {
      box_round(s, object_box(e, e.level.records[static_cast<std::size_t>(mark.record)]), 3, COLOUR_MARK);
    }
  }
  if (e.selected >= 0 && e.selected < static_cast<int>(e.level.records.size())) {
    // Margin 1 here against 3 for a finding keeps both boxes visible round the same object.
    box_round(s, object_box(e, e.level.records[static_cast<std::size_t>(e.selected)]), 1, COLOUR_SELECTED);
  }
  for (std::size_t i = 0; i < e.quad_path.size(); ++i) {
    const Point p = e.quad_path[i];
    s.draw_box(p.x, p.y, p.x + 5, p.y + 5, COLOUR_DRAWING);
    if (i > 0) s.draw_line(e.quad_path[i - 1].x, e.quad_path[i - 1].y, p.x, p.y, COLOUR_DRAWING);
  }
  const bool line_tool = e.tool == Tool::WALL || e.tool == Tool::FIELD || e.tool == Tool::CANNON;
  if (line_tool && e.press && e.pointer) {
    // Both ends are snapped, so the preview runs between snapped points and not the raw pointer
    // positions.
    const Point a = snap(e, *e.press), b = snap(e, *e.pointer);
    s.draw_line(a.x, a.y, b.x, b.y, COLOUR_DRAWING);
  }
  // The cross marks the snapped point with its four neighbours and leaves the centre pixel as it
  // was. The raw pointer decides whether it is shown, so none appears while the pointer is on the
  // status line.
  if (e.tool != Tool::SELECT && e.pointer && e.pointer->y >= PLAYFIELD_TOP) {
    const Point p = snap(e, *e.pointer);
    s.set_pixel(p.x - 1, p.y, COLOUR_DRAWING);
    s.set_pixel(p.x + 1, p.y, COLOUR_DRAWING);
    s.set_pixel(p.x, p.y - 1, COLOUR_DRAWING);
    s.set_pixel(p.x, p.y + 1, COLOUR_DRAWING);
  }
  s.set_text_colour(COLOUR_TEXT);
  s.set_cursor(1, 1);
  s.print_text(status_text(e, marks), Ending::NONE);
}

}  // namespace vortan::editor
