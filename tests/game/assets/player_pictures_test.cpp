// Every shot that reaches the player counts: a shot flying up or left reads
// the pixel ahead of it before it tests for the player, so a lit pixel in
// the player picture's bottom row or right column would end it unharmed.
// Each shipped player picture is shot at from all four sides, along every
// column and row of its 8x8 box.
#include <gtest/gtest.h>

#include <string>

#include "game/assets/sprite_table.hpp"
#include "game/hazards/cannons.hpp"
#include "tests/game/game_rig.hpp"

namespace vortan::game::testing {
namespace {

constexpr int PLAYER_X = 100, PLAYER_Y = 100;

struct Shot {
  int direction;  // 1 up, 2 down, 3 left, 4 right
  const char* from;
};

constexpr Shot SHOTS[] = {{1, "below"}, {2, "above"}, {3, "the right"}, {4, "the left"}};
constexpr Sprite PLAYER_PICTURES[] = {Sprite::UP1, Sprite::UP2, Sprite::DN1, Sprite::DN2,
                                      Sprite::LT1, Sprite::LT2, Sprite::RT1, Sprite::RT2};

std::string name_of(Sprite st) {
  for (const SpriteTableEntry& entry : SPRITE_TABLE) {
    if (entry.sprite == st) return std::string(entry.name);
  }
  return "?";
}

// Fires a shot at the player standing in the picture at (100, 100), along
// the column or row `along` (0 to 7) of its box, from ten pixels away, and
// steps it until it ends. True when it took 10 health.
bool shot_hits(GameRig& rig, Sprite picture, const Shot& shot, int along) {
  GameState& st = rig.state();
  Services& screen = rig.services();
  screen.clear_screen();
  st.player_x = PLAYER_X;
  st.player_y = PLAYER_Y;
  st.health = 100;
  screen.draw_image(PLAYER_X, PLAYER_Y, st.sprite(picture), DrawMode::COPY);
  const bool vertical = shot.direction <= 2;
  float x = 0, y = 0;
  switch (shot.direction) {
    case 1: x = PLAYER_X + along, y = PLAYER_Y + 18; break;
    case 2: x = PLAYER_X + along, y = PLAYER_Y - 15; break;
    case 3: x = PLAYER_X + 18, y = PLAYER_Y + along; break;
    default: x = PLAYER_X - 15, y = PLAYER_Y + along; break;
  }
  screen.draw_image(x, y, st.sprite(vertical ? Sprite::LV : Sprite::LASER), DrawMode::XOR);
  for (int pass = 0; pass < 40 && shot_step(rig.game(), x, y, static_cast<float>(shot.direction)); ++pass) {}
  return st.health == 90;
}

TEST(GameCorePlayerPictures, EveryShotThatReachesThePlayerHitsEveryFacingAndFrame) {
  GameRig rig({.pictures = Pictures::SHIPPED});
  std::string misses;
  for (Sprite picture : PLAYER_PICTURES) {
    for (const Shot& shot : SHOTS) {
      for (int along = 0; along < 8; ++along) {
        if (!shot_hits(rig, picture, shot, along)) {
          misses += std::string("  ") + name_of(picture) + ": a shot from " + shot.from + " along " +
                    (shot.direction <= 2 ? "column " : "row ") + std::to_string(along) + "\n";
        }
      }
    }
  }
  EXPECT_TRUE(misses.empty()) << "shots that reach the player without a hit:\n" << misses;
}

}  // namespace
}  // namespace vortan::game::testing
