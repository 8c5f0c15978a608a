/*
 * Turns the objects of a loaded level into separate pixel lists, so that overlaps can be worked
 * out object by object. draw_object_pictures walks the records in file order and gets pixels in
 * one of three ways: lines and guard boxes are drawn on the scratch screen and read back, images
 * are copied from the sprite data, and plain squares are filled in from their corners. The scratch
 * screen is shared by the drawings and cleared before each, so one object never shows up in the
 * next one's list. A hazard number carries its kind in its sign, which chooses the tables to look
 * in.
 */
#include "levelcheck/level_pictures.hpp"

#include <algorithm>

#include "game/assets/hazard_boxes.hpp"
#include "game/player/cards.hpp"
#include "game/player/terminals.hpp"

namespace vortan::levels {

using game::Sprite;

// Record numbers are list positions plus one, so the border's 0 has to be turned away before the
// lookup. The role test keeps out the card's erase square, which carries the same record number as
// the image.
bool redrawn_card(const ObjectPicture& p, const LevelRecords& records) {
  if (p.role != Role::IMAGE || p.record < 1 || p.record > static_cast<int>(records.records.size())) return false;
  const LevelRecord& r = records.records[static_cast<std::size_t>(p.record - 1)];
  return r.kind == KIND_CARD && r.object <= game::CARDS_REDRAWN;
}

std::string colour_meaning(int colour) {
  switch (colour) {
    case game::COLOUR_WALL: return "blocks the player like a wall";
    case game::COLOUR_GUARD_BOX: return "blocks the player like a guard box";
    case game::COLOUR_FORCE_FIELD: return "hurts the player like a force field";
    case game::COLOUR_TERMINAL: return "starts a terminal";
    case game::COLOUR_EXIT: return "asks for the level code like the exit";
    default: return "";
  }
}

namespace {

// Draws with `draw` on a cleared scratch screen and keeps what it drew.
template <typename Draw>
std::vector<Pixel> drawn_alone(Services& scratch, Draw draw) {
  // What `draw` leaves behind stays on the scratch screen, so the clearing must come first.
  Machine& m = scratch.machine();
  m.pixels.fill(0);
  draw(scratch);
  std::vector<Pixel> pixels;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      if (const int c = m.pixel(x, y); c != 0) pixels.push_back({x, y, c});
    }
  }
  return pixels;
}

// The pixels of an image at (x, y), clipped to the screen: a level that puts
// one partly off the screen is refused by the loader before it gets here.
std::vector<Pixel> image_pixels(const SpriteImage& image, int x, int y) {
  std::vector<Pixel> pixels;
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      // Pixels lie row by row: in an image 8 wide, row 2, column 3 is entry 2 * 8 + 3 = 19.
      const int c = image.pixels[static_cast<std::size_t>(row * image.width + column)];
      const int px = x + column, py = y + row;
      // OwnerGrid::at does no range check: a pixel at x = SCREEN_WIDTH would be filed under the
      // first pixel of the next row, and one below the screen would fall outside the arrays.
      if (c != 0 && px >= 0 && px < SCREEN_WIDTH && py >= 0 && py < SCREEN_HEIGHT) {
        pixels.push_back({px, py, c});
      }
    }
  }
  return pixels;
}

// Both corners belong to the area, so x to x + 7 gives 8 columns. The colour 1 only marks a pixel
// as covered, since nothing is drawn here. A second corner before the first gives an empty list.
std::vector<Pixel> box_area(int x1, int y1, int x2, int y2) {
  std::vector<Pixel> pixels;
  for (int y = std::max(y1, 0); y <= std::min(y2, SCREEN_HEIGHT - 1); ++y) {
    for (int x = std::max(x1, 0); x <= std::min(x2, SCREEN_WIDTH - 1); ++x) pixels.push_back({x, y, 1});
  }
  return pixels;
}

// An empty box draws nothing; its picture is still added to the list, with no pixels.
void draw_box(Services& s, const game::PixelBox& box) {
  if (!box.empty()) s.draw_box(box.x1, box.y1, box.x2, box.y2, game::COLOUR_GUARD_BOX);
}

// Every facing other than 1, 2 and 3 takes the right-hand image, not just 4.
Sprite cannon_sprite(int facing) {
  if (facing == 1) return Sprite::LUP;
  if (facing == 2) return Sprite::LDN;
  if (facing == 3) return Sprite::LLT;
  return Sprite::LRT;
}

Sprite player_sprite(int facing) {
  if (facing == 1) return Sprite::UP1;
  if (facing == 2) return Sprite::DN1;
  if (facing == 3) return Sprite::LT1;
  return Sprite::RT1;
}

// True when some terminal of the level names the hazard: it can start or
// stop it at any time.
bool linked(const game::GameState& st, int hazard) {
  // The link lists hold plain quad numbers, so the sign is turned round for the comparison: hazard
  // -2 matches a quad link of 2. The second bound in each loop ends the walk at the limit, however
  // large the count is.
  for (int t = 1; t <= st.terminal_count; ++t) {
    const auto tt = static_cast<std::size_t>(t);
    if (hazard > 0) {
      for (int j = 1; j <= st.term_cannon_count[tt] && j <= game::MAX_TERMINAL_CANNON_LINKS; ++j) {
        if (st.term_cannon_link[tt][static_cast<std::size_t>(j)] == hazard) return true;
      }
    } else {
      for (int j = 1; j <= st.term_quad_count[tt] && j <= game::MAX_TERMINAL_QUAD_LINKS; ++j) {
        if (st.term_quad_link[tt][static_cast<std::size_t>(j)] == -hazard) return true;
      }
    }
  }
  return false;
}

}  // namespace

// A record gives pictures only when it has the numbers its kind needs and its object number fits
// the tables; otherwise it is passed over. Cannons and quads take their places from the loaded
// tables, the other objects from the record itself.
std::vector<ObjectPicture> draw_object_pictures(const game::Game& g, const LevelRecords& records, Services& scratch) {
  const game::GameState& st = g.state;
  std::vector<ObjectPicture> out;
  auto add = [&](int record, std::string name, Role role, int hazard, std::vector<Pixel> pixels) {
    ObjectPicture picture{record, std::move(name), role, hazard, false, false, std::move(pixels)};
    // A standing hazard counts as moving as soon as one terminal names it. Quad 2 arrives as -2
    // and is looked up at quad_cannons[2].
    if (hazard != 0) {
      const bool moving = hazard > 0 ? st.cannons[static_cast<std::size_t>(hazard)].moving != 0
                                     : st.quad_cannons[static_cast<std::size_t>(-hazard)].moving != 0;
      picture.switched = linked(st, hazard);
      picture.moving_hazard = moving || picture.switched;
    }
    out.push_back(std::move(picture));
  };
  // Stands first in the list, so lay_pictures makes it the first owner of the pixels it covers.
  add(0, "the border over the playfield", Role::BORDER, 0,
      drawn_alone(scratch, [](Services& s) { s.draw_line(0, 10, 320, 10, game::COLOUR_BORDER); }));

  for (const LevelRecord& r : records.records) {
    const auto& v = r.values;
    const std::string name = record_object_name(r);
    if (r.kind == KIND_WALL && v.size() == 4) {
      add(r.number, name, Role::WALL, 0,
          drawn_alone(scratch, [&](Services& s) { s.draw_line(v[0], v[1], v[2], v[3], game::COLOUR_WALL); }));
    } else if (r.kind == KIND_FIELD && v.size() == 6) {
      add(r.number, name, Role::FIELD, 0,
          drawn_alone(scratch, [&](Services& s) { s.draw_line(v[0], v[1], v[2], v[3], game::COLOUR_FORCE_FIELD); }));
    } else if (is_cannon_kind(r.kind) && r.object >= 1 && r.object <= st.cannon_count) {
      const game::Cannon& c = st.cannons[static_cast<std::size_t>(r.object)];
      add(r.number, name, Role::IMAGE, r.object,
          image_pixels(st.sprite(cannon_sprite(c.facing)), c.track_x1, c.track_y1));
      // A cannon that stands now but can be started by a terminal gets this picture too, with
      // moving_hazard set on it.
      if (c.moving == 0) {
        add(r.number, "the guard box of " + name, Role::GUARD_BOX, r.object,
            drawn_alone(scratch, [&](Services& s) { draw_box(s, game::cannon_guard_box(c, c.x, c.y)); }));
      }
    } else if (r.kind == KIND_CARD && v.size() == 3) {
      const int x = round_to_int(v[0]), y = round_to_int(v[1]);
      add(r.number, name, Role::IMAGE, 0, image_pixels(st.sprite(Sprite::CB), x, y));
      const game::PixelBox square = game::card_erase_box(v[0], v[1]);
      add(r.number, "the square " + name + " is erased with", Role::CARD_AREA, 0,
          box_area(square.x1, square.y1, square.x2, square.y2));
    } else if (is_terminal_kind(r.kind) && v.size() >= 3) {
      const Sprite image = r.kind == KIND_TALL_TERMINAL ? Sprite::CBI1 : Sprite::MC;
      // The link lists make the number of values vary, so only the first three are asked for; the
      // place is the second and third.
      add(r.number, name, Role::IMAGE, 0, image_pixels(st.sprite(image), round_to_int(v[1]), round_to_int(v[2])));
    } else if (r.kind == KIND_QUAD && r.object >= 1 && r.object <= game::MAX_QUADS) {
      const game::QuadCannon& q = st.quad_cannons[static_cast<std::size_t>(r.object)];
      add(r.number, name, Role::IMAGE, -r.object, image_pixels(st.sprite(Sprite::QUAD), q.x, q.y));
      if (q.moving == 0) {
        add(r.number, "the guard box of " + name, Role::GUARD_BOX, -r.object,
            drawn_alone(scratch, [&](Services& s) { draw_box(s, game::quad_guard_box(q.x, q.y)); }));
      }
    } else if (r.kind == KIND_EXIT && v.size() == 2) {
      add(r.number, name, Role::IMAGE, 0,
          image_pixels(st.sprite(Sprite::PASS), round_to_int(v[0]), round_to_int(v[1])));
    } else if (r.kind == KIND_START && v.size() == 3) {
      const int x = round_to_int(v[0]), y = round_to_int(v[1]), facing = round_to_int(v[2]);
      // The box is added whatever the facing, the image only for 1 to 4, as a start with another
      // facing draws no player.
      add(r.number, name, Role::PLAYER_BOX, 0, box_area(x, y, x + 7, y + 7));
      if (facing >= 1 && facing <= 4) {
        add(r.number, "the player", Role::IMAGE, 0, image_pixels(st.sprite(player_sprite(facing)), x, y));
      }
    }
  }
  return out;
}

}  // namespace vortan::levels
