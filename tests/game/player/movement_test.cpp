// Player movement: the edge refusals, the eight probed pixels and their
// colours, the free step and the walk animation.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/player/movement.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/game/play_setup.hpp"

namespace vortan::game::testing {
namespace {

Sprite frame_image(int facing, int frame) {
  constexpr Sprite first[] = {Sprite::UP1, Sprite::DN1, Sprite::LT1, Sprite::RT1};
  constexpr Sprite second[] = {Sprite::UP2, Sprite::DN2, Sprite::LT2, Sprite::RT2};
  return frame == 0 ? first[facing - 1] : second[facing - 1];
}

// The i-th pixel (0 to 7) beyond the leading edge of a player at (x, y).
std::pair<int, int> probe_pixel(int dir, int x, int y, int i) {
  switch (dir) {
    case DIR_UP: return {x + i, y - 1};
    case DIR_DOWN: return {x + i, y + 8};
    case DIR_LEFT: return {x - 1, y + i};
    default: return {x + 8, y + i};
  }
}

struct EdgeRow {
  int dir;
  float x, y;
  bool moves;
  float new_x, new_y;
};

void PrintTo(const EdgeRow& r, std::ostream* os) { *os << "dir " << r.dir << " from (" << r.x << ", " << r.y << ")"; }

class EdgeRefusal : public ::testing::TestWithParam<EdgeRow> {};

TEST_P(EdgeRefusal, RefusedMovesLeaveEverythingAndFreeMovesStep) {
  const EdgeRow row = GetParam();
  GameRig rig({.pictures = Pictures::TEST});
  // A facing different from every move, so a refused move shows it unchanged.
  rig.place_player(row.x, row.y, 0);
  const auto before = rig.services().machine().pixels;

  move_player(rig.game(), row.dir);

  GameState& st = rig.state();
  EXPECT_EQ(st.player_x, row.new_x);
  EXPECT_EQ(st.player_y, row.new_y);
  if (!row.moves) {
    EXPECT_EQ(st.player_dir, 0);
    EXPECT_EQ(st.anim_counter, 0);
    EXPECT_TRUE(rig.services().machine().pixels == before);
    return;
  }
  EXPECT_EQ(st.player_dir, row.dir);
  EXPECT_EQ(st.anim_counter, 1);
  const int drawn = sprite_colour(frame_image(row.dir, 0));
  EXPECT_EQ(rig.count_colour(row.new_x, row.new_y, row.new_x + 7, row.new_y + 7, drawn), 64);
  // The row or column the player left is black.
  const int behind_x = row.dir == DIR_RIGHT ? row.x : row.dir == DIR_LEFT ? row.x + 7 : row.x;
  const int behind_y = row.dir == DIR_DOWN ? row.y : row.dir == DIR_UP ? row.y + 7 : row.y;
  EXPECT_EQ(rig.pixel(behind_x, behind_y), 0);
}

INSTANTIATE_TEST_SUITE_P(
    GamePlay, EdgeRefusal,
    ::testing::Values(EdgeRow{DIR_RIGHT, 312, 100, false, 312, 100}, EdgeRow{DIR_RIGHT, 311, 100, true, 312, 100},
                      EdgeRow{DIR_UP, 100, 11, false, 100, 11}, EdgeRow{DIR_UP, 100, 12, true, 100, 11},
                      EdgeRow{DIR_DOWN, 100, 190, true, 100, 191}, EdgeRow{DIR_DOWN, 100, 191, false, 100, 191},
                      EdgeRow{DIR_LEFT, 0, 100, false, 0, 100}, EdgeRow{DIR_LEFT, 1, 100, true, 0, 100}));

enum class Outcome { MOVES, BLOCKED, TERMINAL };

struct ProbeRow {
  const char* name;
  std::vector<std::pair<int, int>> pixels;  // (probe index, colour); index 8 lies beyond the edge
  Outcome outcome;
  float health;
};

class ProbedPixels : public ::testing::TestWithParam<ProbeRow> {};

TEST_P(ProbedPixels, FirstMeaningfulColourDecidesInEveryDirection) {
  const ProbeRow& row = GetParam();
  for (int dir = DIR_UP; dir <= DIR_RIGHT; ++dir) {
    SCOPED_TRACE(dir);
    GameRig rig({.pictures = Pictures::TEST});
    const int x = 100, y = 100;
    rig.place_player(x, y, 0);
    for (auto [index, colour] : row.pixels) {
      auto [px, py] = probe_pixel(dir, x, y, index);
      rig.services().set_pixel(px, py, colour);
    }
    move_player(rig.game(), dir);

    GameState& st = rig.state();
    EXPECT_EQ(st.health, row.health);
    EXPECT_EQ(st.player_dir, dir);
    const bool moved = st.player_x != x || st.player_y != y;
    EXPECT_EQ(moved, row.outcome == Outcome::MOVES);
    if (row.outcome == Outcome::TERMINAL) {
      // Neither moved nor redrawn: the image keeps its first facing.
      EXPECT_EQ(st.anim_counter, 0);
      EXPECT_EQ(rig.count_colour(x, y, x + 7, y + 7, sprite_colour(Sprite::RT1)), 64);
    } else {
      EXPECT_EQ(st.anim_counter, 1);
      const int drawn = sprite_colour(frame_image(dir, 0));
      EXPECT_EQ(rig.count_colour(st.player_x, st.player_y, st.player_x + 7, st.player_y + 7, drawn), 64);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    GamePlay, ProbedPixels,
    ::testing::Values(ProbeRow{"nothing", {}, Outcome::MOVES, 100},
                      ProbeRow{"wall_first", {{0, COLOUR_WALL}}, Outcome::BLOCKED, 100},
                      ProbeRow{"wall_last", {{7, COLOUR_WALL}}, Outcome::BLOCKED, 100},
                      ProbeRow{"wall_beyond_edge", {{8, COLOUR_WALL}}, Outcome::MOVES, 100},
                      ProbeRow{"guard_box", {{3, COLOUR_GUARD_BOX}}, Outcome::BLOCKED, 100},
                      ProbeRow{"field", {{4, COLOUR_FORCE_FIELD}}, Outcome::BLOCKED, 70},
                      ProbeRow{"wall_then_field", {{2, COLOUR_WALL}, {5, COLOUR_FORCE_FIELD}}, Outcome::BLOCKED, 100},
                      ProbeRow{"field_then_wall", {{2, COLOUR_FORCE_FIELD}, {5, COLOUR_WALL}}, Outcome::BLOCKED, 70},
                      ProbeRow{"terminal_outside_every_box", {{3, COLOUR_TERMINAL}}, Outcome::TERMINAL, 100},
                      ProbeRow{"terminal_then_wall", {{1, COLOUR_TERMINAL}, {2, COLOUR_WALL}}, Outcome::TERMINAL, 100},
                      ProbeRow{"other_colours", {{0, 4}, {1, 7}, {2, 31}, {3, 255}, {6, 51}}, Outcome::MOVES, 100}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(GamePlayMovement, HoldingAKeyAgainstAFieldCostsThirtyAPass) {
  GameRig rig({.pictures = Pictures::TEST});
  rig.place_player(100, 100, DIR_RIGHT);
  rig.services().draw_line(108, 50, 108, 150, COLOUR_FORCE_FIELD);
  for (float expected : {70.0f, 40.0f, 10.0f}) {
    move_player(rig.game(), DIR_RIGHT);
    EXPECT_EQ(rig.state().health, expected);
    EXPECT_EQ(rig.state().player_x, 100);
  }
  // The bar: frame and fill up to x = 100 + health.
  EXPECT_EQ(rig.pixel(110, 4), COLOUR_BORDER);
  EXPECT_EQ(rig.pixel(111, 4), 0);
}

TEST(GamePlayMovement, AnimationFlipsEveryTwentyDrawsWhateverTheFacing) {
  GameRig rig({.pictures = Pictures::TEST});
  rig.place_player(100, 100, DIR_UP);
  GameState& st = rig.state();
  // A facing outside 1 to 4 draws nothing but still counts.
  draw_player(rig.game(), 7);
  EXPECT_EQ(st.anim_counter, 1);
  EXPECT_EQ(rig.pixel(100, 100), sprite_colour(Sprite::RT1));
  for (int draw = 2; draw <= 19; ++draw) draw_player(rig.game(), DIR_DOWN);
  EXPECT_EQ(st.anim_frame, 0);
  EXPECT_EQ(rig.pixel(100, 100), sprite_colour(Sprite::DN1));
  draw_player(rig.game(), DIR_DOWN);
  EXPECT_EQ(st.anim_frame, 1);
  EXPECT_EQ(st.anim_counter, 0);
  EXPECT_EQ(rig.pixel(100, 100), sprite_colour(Sprite::DN2));
  for (int facing = DIR_UP; facing <= DIR_RIGHT; ++facing) {
    draw_player(rig.game(), facing);
    EXPECT_EQ(rig.count_colour(100, 100, 107, 107, sprite_colour(frame_image(facing, 1))), 64);
  }
  // Pushing against a wall keeps animating.
  rig.services().draw_line(99, 50, 99, 150, COLOUR_WALL);
  st.anim_counter = 19;
  move_player(rig.game(), DIR_LEFT);
  EXPECT_EQ(st.anim_frame, 0);
  EXPECT_EQ(rig.pixel(100, 100), sprite_colour(Sprite::LT1));
}

TEST(GamePlayMovement, TheExitLeadsToTheNextLevelAndTheMoveEndsDrawnAtItsStart) {
  // The code is typed after the exit has drained the keys; the next level's
  // intro waits for the key at 1 s.
  GameRig rig({.script = "at 0.1 type ABCD{ENTER}\nat 1 press SPACE\n+0.1 release SPACE\n"
                         "at 100000 quit\n",
               .pictures = Pictures::TEST});
  GameState& st = rig.state();
  rig.install_level("level2", 2);
  st.level_number = 1;
  st.level_code = "ABCD";
  st.card_held[1] = 1;
  rig.place_player(100, 100, DIR_UP);
  rig.services().set_pixel(108, 104, COLOUR_EXIT);
  move_player(rig.game(), DIR_RIGHT);

  EXPECT_EQ(st.level_number, 2);
  EXPECT_EQ(st.lives, 4);
  EXPECT_EQ(st.card_held[1], 0);
  // The start of level 2, facing the way the move went, not the level's
  // start facing.
  EXPECT_EQ(st.player_x, 50);
  EXPECT_EQ(st.player_y, 60);
  EXPECT_EQ(st.start_dir, DIR_DOWN);
  EXPECT_EQ(st.player_dir, DIR_RIGHT);
  EXPECT_EQ(rig.pixel(40, 50), COLOUR_WALL);
  // The loader drew the start image by XOR, the move's redraw copied the
  // right-facing one over it.
  EXPECT_EQ(rig.count_colour(50, 60, 57, 67, sprite_colour(frame_image(DIR_RIGHT, 0))), 64);
}

}  // namespace
}  // namespace vortan::game::testing
