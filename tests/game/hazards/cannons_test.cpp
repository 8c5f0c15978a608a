// Laser cannons: the firing windows, the first step of a new shot, the hit
// tests, what stops a shot, the patrol and the boxed cannons.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/hazards/cannons.hpp"
#include "game/hazards/damage.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/game/play_setup.hpp"

namespace vortan::game::testing {
namespace {

const int LV_COLOUR = sprite_colour(Sprite::LV);
const int LASER_COLOUR = sprite_colour(Sprite::LASER);

Sprite cannon_sprite(int facing) {
  constexpr Sprite images[] = {Sprite::LUP, Sprite::LDN, Sprite::LLT, Sprite::LRT};
  return images[facing - 1];
}

// A standing cannon facing `facing` at (100, 50), not boxed.
CannonSpec standing(int facing) {
  const int axis = facing <= DIR_DOWN ? DIR_RIGHT : DIR_DOWN;
  return {.x = 100, .y = 50, .facing = facing, .move_dir = axis, .moving = 0};
}

struct WindowRow {
  int facing;
  float player_x, player_y;
  bool fires;
};

void PrintTo(const WindowRow& r, std::ostream* os) {
  *os << "facing " << r.facing << " player (" << r.player_x << ", " << r.player_y << ")";
}

class FireWindow : public ::testing::TestWithParam<WindowRow> {};

TEST_P(FireWindow, StrictOnTheWatchedAxisOnly) {
  const WindowRow row = GetParam();
  GameRig rig({.pictures = Pictures::TEST});
  add_cannon(rig, 1, standing(row.facing));
  rig.state().player_x = row.player_x;
  rig.state().player_y = row.player_y;
  update_cannons(rig.game());
  EXPECT_EQ(rig.state().cannons[1].shot_live, row.fires ? 1 : 0);
  EXPECT_EQ(rig.state().cannons[1].shot_dir, row.fires ? row.facing : 0);
}

INSTANTIATE_TEST_SUITE_P(GamePlay, FireWindow,
                         ::testing::Values(WindowRow{DIR_UP, 99, 150, false}, WindowRow{DIR_UP, 100, 150, true},
                                           WindowRow{DIR_UP, 111, 20, true}, WindowRow{DIR_UP, 112, 150, false},
                                           WindowRow{DIR_DOWN, 99, 20, false}, WindowRow{DIR_DOWN, 105, 20, true},
                                           WindowRow{DIR_LEFT, 20, 49, false}, WindowRow{DIR_LEFT, 20, 50, true},
                                           WindowRow{DIR_LEFT, 300, 61, true}, WindowRow{DIR_LEFT, 20, 62, false},
                                           WindowRow{DIR_RIGHT, 20, 55, true}, WindowRow{DIR_RIGHT, 200, 62, false}));

TEST(GamePlayCannons, ANewUpShotStepsInTheSamePassAndLeavesTheCannonGapBlack) {
  GameRig rig({.pictures = Pictures::TEST});
  add_cannon(rig, 1, standing(DIR_UP));
  rig.state().player_x = 105;
  rig.state().player_y = 150;
  update_cannons(rig.game());
  const Cannon& c = rig.state().cannons[1];
  EXPECT_EQ(c.shot_x, 105);
  EXPECT_EQ(c.shot_y, 49);
  EXPECT_EQ(rig.count_colour(105, 49, 105, 53, LV_COLOUR), 5);
  EXPECT_EQ(rig.pixel(105, 54), 0);
  EXPECT_EQ(rig.pixel(104, 54), sprite_colour(Sprite::LUP));

  // One shot at a time: it travels, the cannon does not fire again.
  for (int pass = 1; pass <= 10; ++pass) {
    update_cannons(rig.game());
    EXPECT_EQ(c.shot_y, 49 - pass);
    EXPECT_EQ(rig.count_colour(0, 11, 319, 199, LV_COLOUR), 5);
  }
}

TEST(GamePlayCannons, FirstStepOfEachFacingFromItsAnchor) {
  struct Row {
    int facing;
    int shot_x, shot_y;  // after the first pass
    Sprite image;
    int dx, dy;  // the shot's extent from its anchor
  };
  for (const Row row : {Row{DIR_DOWN, 105, 53, Sprite::LV, 0, 4}, Row{DIR_LEFT, 100, 55, Sprite::LASER, 4, 0},
                        Row{DIR_RIGHT, 103, 55, Sprite::LASER, 4, 0}}) {
    SCOPED_TRACE(row.facing);
    GameRig rig({.pictures = Pictures::TEST});
    add_cannon(rig, 1, standing(row.facing));
    rig.state().player_x = row.facing == DIR_DOWN ? 103 : 20;
    rig.state().player_y = row.facing == DIR_DOWN ? 20 : 55;
    update_cannons(rig.game());
    const Cannon& c = rig.state().cannons[1];
    EXPECT_EQ(c.shot_live, 1);
    EXPECT_EQ(c.shot_x, row.shot_x);
    EXPECT_EQ(c.shot_y, row.shot_y);
    // The shot is drawn by XOR over the black it moved into and over the
    // cannon pixels its erase cleared.
    EXPECT_EQ(
        rig.count_colour(row.shot_x, row.shot_y, row.shot_x + row.dx, row.shot_y + row.dy, sprite_colour(row.image)),
        5);
  }
}

struct HitRow {
  int dir;
  float player_x, player_y;
  int sx, sy;
  bool hits;
};

std::vector<HitRow> hit_rows() {
  std::vector<HitRow> rows;
  // Player at (100, 40): a down shot hits for anchors 35 to 42, an up shot
  // for 40 to 47, a right shot for anchors x 95 to 102, a left one 100 to 107.
  for (int sy = 30; sy <= 52; ++sy) {
    rows.push_back({DIR_DOWN, 100, 40, 103, sy, sy >= 35 && sy <= 42});
    rows.push_back({DIR_UP, 100, 40, 103, sy, sy >= 40 && sy <= 47});
  }
  for (int sx = 90; sx <= 112; ++sx) {
    rows.push_back({DIR_RIGHT, 100, 40, sx, 44, sx >= 95 && sx <= 102});
    rows.push_back({DIR_LEFT, 100, 40, sx, 44, sx >= 100 && sx <= 107});
  }
  // The other axis bounds the hit too.
  rows.push_back({DIR_UP, 100, 40, 99, 44, false});
  rows.push_back({DIR_UP, 100, 40, 107, 44, true});
  rows.push_back({DIR_UP, 100, 40, 108, 44, false});
  rows.push_back({DIR_LEFT, 100, 40, 103, 39, false});
  rows.push_back({DIR_LEFT, 100, 40, 103, 48, false});
  // An up shot at (sx, sy) hits a player at (sx - 7, sy - 7), not one at (sx - 8, sy).
  rows.push_back({DIR_UP, 143, 143, 150, 150, true});
  rows.push_back({DIR_UP, 142, 150, 150, 150, false});
  return rows;
}

TEST(GamePlayShotStep, HitTestsByDirection) {
  for (const HitRow& row : hit_rows()) {
    SCOPED_TRACE(::testing::Message() << "dir " << row.dir << " anchor " << row.sx << "," << row.sy);
    GameRig rig({.pictures = Pictures::TEST});
    GameState& st = rig.state();
    st.player_x = row.player_x;
    st.player_y = row.player_y;
    const bool vertical = row.dir <= DIR_DOWN;
    const Sprite image = vertical ? Sprite::LV : Sprite::LASER;
    rig.services().draw_image(row.sx, row.sy, st.sprite(image), DrawMode::XOR);
    float sx = static_cast<float>(row.sx), sy = static_cast<float>(row.sy);
    const bool flying = shot_step(rig.game(), sx, sy, static_cast<float>(row.dir));
    EXPECT_EQ(flying, !row.hits);
    EXPECT_EQ(st.health, row.hits ? 90 : 100);
    if (row.hits) {
      // Ended where it was: position kept, its pixels black.
      EXPECT_EQ(sx, row.sx);
      EXPECT_EQ(sy, row.sy);
      EXPECT_EQ(rig.count_colour(0, 0, 319, 199, sprite_colour(image)), 0);
    }
  }
}

TEST(GamePlayShotStep, OnlyBlackAndFieldPixelsLetAShotOn) {
  struct Row {
    int ahead;
    bool flies;
  };
  for (const Row row :
       {Row{0, true}, Row{COLOUR_FORCE_FIELD, true}, Row{COLOUR_WALL, false}, Row{COLOUR_GUARD_BOX, false},
        Row{COLOUR_EXIT, false}, Row{COLOUR_TERMINAL, false}, Row{1, false}, Row{51, false}}) {
    SCOPED_TRACE(row.ahead);
    GameRig rig({.pictures = Pictures::TEST});
    rig.state().player_x = 0;
    rig.state().player_y = 180;
    rig.services().draw_image(50, 100, rig.state().sprite(Sprite::LASER), DrawMode::XOR);
    rig.services().set_pixel(55, 100, row.ahead);
    float sx = 50, sy = 100;
    EXPECT_EQ(shot_step(rig.game(), sx, sy, DIR_RIGHT), row.flies);
    EXPECT_EQ(sx, row.flies ? 51 : 50);
    EXPECT_EQ(rig.pixel(50, 100), 0);
    if (row.flies) {
      // Drawn by XOR: over a field pixel the colours mix.
      EXPECT_EQ(rig.count_colour(51, 100, 54, 100, LASER_COLOUR), 4);
      EXPECT_EQ(rig.pixel(55, 100), row.ahead ^ LASER_COLOUR);
    } else {
      EXPECT_EQ(rig.count_colour(50, 100, 54, 100, LASER_COLOUR), 0);
      EXPECT_EQ(rig.pixel(55, 100), row.ahead);
    }
  }
}

TEST(GamePlayShotStep, AShotAtTheScreenEdgeEnds) {
  GameRig rig({.pictures = Pictures::TEST});
  rig.state().player_x = 300;
  rig.state().player_y = 180;
  rig.services().draw_image(10, 0, rig.state().sprite(Sprite::LV), DrawMode::XOR);
  float sx = 10, sy = 0;
  EXPECT_FALSE(shot_step(rig.game(), sx, sy, DIR_UP));
  EXPECT_EQ(rig.count_colour(10, 0, 10, 4, LV_COLOUR), 0);
  rig.services().draw_image(315, 50, rig.state().sprite(Sprite::LASER), DrawMode::XOR);
  sx = 315;
  sy = 50;
  EXPECT_FALSE(shot_step(rig.game(), sx, sy, DIR_RIGHT));
  EXPECT_EQ(rig.count_colour(315, 50, 319, 50, LASER_COLOUR), 0);
}

TEST(GamePlayShotStep, AShotThroughAFieldLeavesAGapUntilTheRedraw) {
  GameRig rig({.pictures = Pictures::TEST});
  GameState& st = rig.state();
  st.force_fields[1] = {.x1 = 80, .x2 = 120, .y1 = 100, .y2 = 100, .on = 1};
  st.force_field_count = 1;
  redraw_force_fields(rig.game());
  st.player_x = 300;
  st.player_y = 20;
  rig.services().draw_image(100, 110, st.sprite(Sprite::LV), DrawMode::XOR);
  float sx = 100, sy = 110;
  for (int step = 0; step < 20; ++step) ASSERT_TRUE(shot_step(rig.game(), sx, sy, DIR_UP));
  EXPECT_EQ(sy, 90);
  EXPECT_EQ(rig.pixel(100, 100), 0);
  EXPECT_EQ(rig.count_colour(80, 100, 120, 100, COLOUR_FORCE_FIELD), 40);
  redraw_force_fields(rig.game());
  EXPECT_EQ(rig.count_colour(80, 100, 120, 100, COLOUR_FORCE_FIELD), 41);
}

std::vector<int> patrol_positions(GameRig& rig, int passes, bool horizontal) {
  std::vector<int> positions;
  for (int pass = 0; pass < passes; ++pass) {
    update_cannons(rig.game());
    const Cannon& c = rig.state().cannons[1];
    positions.push_back(horizontal ? c.x : c.y);
  }
  return positions;
}

// Positions after each pass of a patrol that runs from `from` to `to` and
// back, standing one pass at each end while it turns.
std::vector<int> shuttle(int start, int from, int to, int passes) {
  std::vector<int> positions;
  int position = start;
  int step = from < to ? 1 : -1;
  int target = to;
  while (static_cast<int>(positions.size()) < passes) {
    if (position == target) {
      step = -step;
      target = target == to ? from : to;
    } else {
      position += step;
    }
    positions.push_back(position);
  }
  return positions;
}

// A patrol turns one pixel before each track end; the image moves with the
// cannon and leaves nothing behind.
struct PatrolRow {
  const char* name;
  int x, y, facing, move_dir, end_x, end_y;  // the cannon as its record gives it
  float player_x, player_y;                  // out of its sight
  int passes;
  int turn_a, turn_b;  // the positions it turns at, the first one first
};

void PrintTo(const PatrolRow& r, std::ostream* os) { *os << r.name; }

class Patrol : public ::testing::TestWithParam<PatrolRow> {};

TEST_P(Patrol, TurnsOnePixelBeforeEachTrackEnd) {
  const PatrolRow& row = GetParam();
  GameRig rig({.pictures = Pictures::TEST});
  add_cannon(
      rig, 1,
      {.x = row.x, .y = row.y, .facing = row.facing, .move_dir = row.move_dir, .end_x = row.end_x, .end_y = row.end_y});
  rig.state().player_x = row.player_x;
  rig.state().player_y = row.player_y;
  const bool horizontal = row.move_dir == DIR_LEFT || row.move_dir == DIR_RIGHT;
  EXPECT_EQ(patrol_positions(rig, row.passes, horizontal),
            shuttle(horizontal ? row.x : row.y, row.turn_a, row.turn_b, row.passes));
  const SpriteImage& image = rig.state().sprite(cannon_sprite(row.facing));
  const int colour = sprite_colour(cannon_sprite(row.facing));
  const auto pixels = static_cast<int>(std::count(image.pixels.begin(), image.pixels.end(), colour));
  const Cannon& c = rig.state().cannons[1];
  EXPECT_EQ(rig.count_colour(0, 11, 319, 199, colour), pixels);
  EXPECT_EQ(rig.count_colour(c.x, c.y, c.x + image.width - 1, c.y + image.height - 1, colour), pixels);
}

INSTANTIATE_TEST_SUITE_P(GamePlay, Patrol,
                         ::testing::Values(PatrolRow{"Horizontal", 40, 100, DIR_UP, DIR_RIGHT, 60, 0, 300, 20, 80, 41,
                                                     59},
                                           // A vertical track ending above its start mirrors it.
                                           PatrolRow{"VerticalEndingAboveItsStart", 200, 100, DIR_RIGHT, DIR_UP, 200,
                                                     80, 20, 20, 60, 99, 81}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(GamePlayCannons, AFacingOffItsMoveAxisIsErasedAndNeverRedrawn) {
  GameRig rig({.pictures = Pictures::TEST});
  add_cannon(rig, 1, {.x = 100, .y = 100, .facing = DIR_UP, .move_dir = DIR_UP, .end_y = 60});
  rig.state().player_x = 300;
  rig.state().player_y = 20;
  update_cannons(rig.game());
  // The vertical erase box is 8 wide: columns x + 8 to x + 10 of the picture stay.
  EXPECT_EQ(rig.count_colour(100, 100, 107, 110, sprite_colour(Sprite::LUP)), 0);
  EXPECT_EQ(rig.count_colour(0, 11, 319, 199, sprite_colour(Sprite::LUP)), 24);
  for (int pass = 0; pass < 10; ++pass) update_cannons(rig.game());
  EXPECT_EQ(rig.state().cannons[1].y, 89);
  EXPECT_EQ(rig.count_colour(0, 11, 319, 199, sprite_colour(Sprite::LUP)), 24);
  // No other picture is drawn in its place either.
  EXPECT_EQ(rig.count_colour(100, 89, 107, 110, 0), 8 * 22);
}

TEST(GamePlayCannons, ABoxedCannonsShotDiesInItsBoxUnlessItFacesUp) {
  struct Row {
    int facing;
    float player_x, player_y;  // seen, not hit
    bool flies;
  };
  for (const Row row : {Row{DIR_UP, 104, 150, true}, Row{DIR_DOWN, 104, 150, false}, Row{DIR_LEFT, 20, 52, false},
                        Row{DIR_RIGHT, 20, 52, false}}) {
    SCOPED_TRACE(row.facing);
    GameRig rig({.pictures = Pictures::TEST});
    const CannonSpec spec = standing(row.facing);
    add_cannon(rig, 1, spec);
    // The guard box follows the travel axis.
    if (spec.move_dir <= DIR_DOWN) {
      rig.services().draw_box(100, 50, 107, 60, COLOUR_GUARD_BOX);
    } else {
      rig.services().draw_box(100, 50, 111, 57, COLOUR_GUARD_BOX);
    }
    rig.state().player_x = row.player_x;
    rig.state().player_y = row.player_y;
    const int cannon_colour = sprite_colour(cannon_sprite(row.facing));
    const int cannon_pixels = rig.count_colour(100, 50, 111, 60, cannon_colour);
    update_cannons(rig.game());
    Cannon& c = rig.state().cannons[1];
    EXPECT_EQ(c.shot_live, row.flies ? 1 : 0);
    EXPECT_EQ(c.shot_dir, row.facing);
    if (row.flies) {
      EXPECT_EQ(c.shot_y, 49);
      continue;
    }
    // Drawn and erased in one pass: the five cannon pixels under it are black.
    EXPECT_EQ(rig.count_colour(0, 11, 319, 199, LV_COLOUR), 0);
    EXPECT_EQ(rig.count_colour(0, 11, 319, 199, LASER_COLOUR), 0);
    EXPECT_EQ(rig.count_colour(100, 50, 111, 60, cannon_colour), cannon_pixels - 5);
    // It fires again in the next pass, and the shot dies again.
    c.shot_dir = 0;
    update_cannons(rig.game());
    EXPECT_EQ(c.shot_dir, row.facing);
    EXPECT_EQ(c.shot_live, 0);
    EXPECT_EQ(rig.state().health, 100);
  }
}

}  // namespace
}  // namespace vortan::game::testing
