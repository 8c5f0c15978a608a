// What each object of a loaded level puts on the screen, drawn alone: the
// walls, fields, images, guard boxes, the player and the top border. Laid
// over each other they show where two objects share pixels, which the game
// mixes (images are drawn in XOR mode) or overwrites (lines and boxes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "levelcheck/level_records.hpp"

namespace vortan::levels {

enum class Role {
  BORDER,  // the line over the playfield
  WALL,
  FIELD,       // drawn whether it starts on or off: it may be switched on
  IMAGE,       // an image drawn in XOR mode
  GUARD_BOX,   // the box round a standing cannon or quad
  CARD_AREA,   // the 7 x 7 square a taken card is erased with
  PLAYER_BOX,  // the 8 x 8 box the player is erased with
};

struct Pixel {
  int x = 0, y = 0, colour = 0;
};

struct ObjectPicture {
  int record = 0;    // the record that makes it (0 for the border)
  std::string name;  // "cannon 2", "the guard box of quad 1"
  Role role = Role::IMAGE;
  // The hazard a guard box or image belongs to: cannon i is i, quad q is
  // -q, 0 for everything else; a card area and its card share `record`.
  int hazard = 0;
  bool moving_hazard = false;  // a hazard that travels, or that a terminal can start
  bool switched = false;       // a hazard a terminal can start and stop
  std::vector<Pixel> pixels;   // non-zero pixels
};

// The owners of each screen pixel: the first few object numbers (indexes
// into the picture list, plus one) and how many there were.
struct OwnerGrid {
  static constexpr int KEPT = 4;
  std::array<std::array<std::uint16_t, KEPT>, SCREEN_WIDTH * SCREEN_HEIGHT> owners{};
  std::array<std::array<std::uint8_t, KEPT>, SCREEN_WIDTH * SCREEN_HEIGHT> colours{};  // each owner's own colour
  std::array<std::uint8_t, SCREEN_WIDTH * SCREEN_HEIGHT> count{};
  int at(int x, int y) const { return y * SCREEN_WIDTH + x; }
  // The first owner of a pixel that has any (check count first).
  int first(int at) const { return owners[static_cast<std::size_t>(at)][0] - 1; }
};

// The pictures of every object of the loaded level `g` (its tables filled by
// load_level), drawn one by one on the scratch services.
std::vector<ObjectPicture> draw_object_pictures(const game::Game& g, const LevelRecords& records, Services& scratch);

// Lays the pictures over each other; pictures for which `include` is false
// are left out.
template <typename Include>
OwnerGrid lay_pictures(const std::vector<ObjectPicture>& pictures, Include include) {
  OwnerGrid grid;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (!include(pictures[i])) continue;
    for (const Pixel& p : pictures[i].pixels) {
      const auto at = static_cast<std::size_t>(grid.at(p.x, p.y));
      if (grid.count[at] < OwnerGrid::KEPT) {
        grid.owners[at][grid.count[at]] = static_cast<std::uint16_t>(i + 1);
        grid.colours[at][grid.count[at]] = static_cast<std::uint8_t>(p.colour);
      }
      if (grid.count[at] < 255) ++grid.count[at];
    }
  }
  return grid;
}

// True for the image of a card the per-pass refresh draws again while it
// lies in the level (cards 1 to CARDS_REDRAWN): what is erased of it comes
// back at once.
bool redrawn_card(const ObjectPicture& p, const LevelRecords& records);

// The meaning the game gives a colour when the player or a shot meets it,
// or an empty text for colours without one.
std::string colour_meaning(int colour);

}  // namespace vortan::levels
