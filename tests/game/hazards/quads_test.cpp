// Quad laser cannons: the firing bands, the four independent shots, travel
// along the waypoints with the pause at each arrival, and the boxed quad.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "game/hazards/quads.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/game/play_setup.hpp"

namespace vortan::game::testing {
namespace {

using Position = std::pair<int, int>;

std::array<float, 4> shots_on(const GameState& st, int q) {
  const auto& on = st.quad_shot_on[static_cast<std::size_t>(q)];
  return {on[1], on[2], on[3], on[4]};
}

struct BandRow {
  float player_x, player_y;
  std::array<float, 4> on;  // up, down, left, right
};

void PrintTo(const BandRow& r, std::ostream* os) { *os << "player (" << r.player_x << ", " << r.player_y << ")"; }

class QuadBands : public ::testing::TestWithParam<BandRow> {};

TEST_P(QuadBands, ColumnBandFiresUpAndDownRowBandLeftAndRight) {
  const BandRow row = GetParam();
  GameRig rig({.pictures = Pictures::TEST});
  add_quad(rig, 1, {{100, 60}}, DIR_UP, 0);
  rig.state().player_x = row.player_x;
  rig.state().player_y = row.player_y;
  update_quads(rig.game());
  EXPECT_EQ(shots_on(rig.state(), 1), row.on);
  EXPECT_EQ(rig.state().health, 100);
}

INSTANTIATE_TEST_SUITE_P(GamePlay, QuadBands,
                         ::testing::Values(BandRow{100, 150, {0, 0, 0, 0}}, BandRow{101, 150, {1, 1, 0, 0}},
                                           BandRow{104, 150, {1, 1, 0, 0}}, BandRow{105, 150, {0, 0, 0, 0}},
                                           BandRow{20, 60, {0, 0, 0, 0}}, BandRow{20, 61, {0, 0, 1, 1}},
                                           BandRow{250, 64, {0, 0, 1, 1}}, BandRow{20, 65, {0, 0, 0, 0}}));

// Quad 1 sees the player in its column, at (x, far_y), then in its row, at
// (20, y): it fires up and down, then left and right.
void fire_every_way(GameRig& rig, float x, float far_y, float y) {
  GameState& st = rig.state();
  st.player_x = x;
  st.player_y = far_y;
  update_quads(rig.game());
  st.player_x = 20;
  st.player_y = y;
  update_quads(rig.game());
}

TEST(GamePlayQuads, FourShotsInFlightEachFiringAgainOnlyAfterItsOwnEnd) {
  GameRig rig({.pictures = Pictures::TEST});
  GameState& st = rig.state();
  add_quad(rig, 1, {{100, 60}}, DIR_UP, 0);
  fire_every_way(rig, 102, 150, 62);
  EXPECT_EQ(shots_on(st, 1), (std::array<float, 4>{1, 1, 1, 1}));
  // After two passes the up and down shots have moved twice, the others once.
  EXPECT_EQ(st.quad_shot_y[1][1], 53);
  EXPECT_EQ(st.quad_shot_y[1][2], 66);
  EXPECT_EQ(st.quad_shot_x[1][3], 95);
  EXPECT_EQ(st.quad_shot_x[1][4], 105);

  // A wall ends the left shot only; it alone fires again.
  rig.services().draw_line(93, 50, 93, 70, COLOUR_WALL);
  update_quads(rig.game());  // the left shot moves to 94
  update_quads(rig.game());  // and ends against the wall
  EXPECT_EQ(shots_on(st, 1), (std::array<float, 4>{1, 1, 0, 1}));
  EXPECT_EQ(st.quad_shot_x[1][4], 107);
  update_quads(rig.game());
  EXPECT_EQ(shots_on(st, 1), (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(st.quad_shot_x[1][3], 95);
  EXPECT_EQ(st.quad_shot_x[1][4], 108);
  EXPECT_EQ(st.health, 100);
}

// Positions from `from` (excluded) to `to` (included), one pixel a pass.
void walk(std::vector<Position>& path, Position from, Position to) {
  while (from != to) {
    from.first += (to.first > from.first) - (to.first < from.first);
    from.second += (to.second > from.second) - (to.second < from.second);
    path.push_back(from);
  }
}

std::vector<Position> travel(GameRig& rig, std::size_t passes) {
  std::vector<Position> path;
  const QuadCannon& quad = rig.state().quad_cannons[1];
  while (path.size() < passes) {
    update_quads(rig.game());
    path.emplace_back(quad.x, quad.y);
  }
  return path;
}

TEST(GamePlayQuads, RouteContinuesAtWaypointTwoWithAOnePassPauseAtEachArrival) {
  GameRig rig({.pictures = Pictures::TEST});
  add_quad(rig, 1, {{50, 50}, {50, 80}, {90, 80}}, DIR_DOWN);
  rig.state().player_x = 300;
  rig.state().player_y = 190;
  std::vector<Position> expected;
  walk(expected, {50, 50}, {50, 80});
  expected.push_back({50, 80});  // turning right
  walk(expected, {50, 80}, {90, 80});
  for (int lap = 0; lap < 2; ++lap) {
    expected.push_back({90, 80});  // turning left: the next target is waypoint 2
    walk(expected, {90, 80}, {50, 80});
    expected.push_back({50, 80});
    walk(expected, {50, 80}, {90, 80});
  }
  EXPECT_EQ(travel(rig, expected.size()), expected);
  // The picture moved along, nothing left behind.
  EXPECT_EQ(rig.count_colour(0, 11, 319, 199, sprite_colour(Sprite::QUAD)), 25);
  EXPECT_EQ(rig.count_colour(90, 80, 94, 84, sprite_colour(Sprite::QUAD)), 25);
}

TEST(GamePlayQuads, ATwoWaypointRouteEndsOnWaypointTwo) {
  GameRig rig({.pictures = Pictures::TEST});
  add_quad(rig, 1, {{50, 50}, {50, 80}}, DIR_DOWN);
  rig.state().player_x = 300;
  rig.state().player_y = 190;
  std::vector<Position> expected;
  walk(expected, {50, 50}, {50, 80});
  expected.resize(expected.size() + 40, {50, 80});
  EXPECT_EQ(travel(rig, expected.size()), expected);
  const QuadCannon& quad = rig.state().quad_cannons[1];
  EXPECT_EQ(quad.next_wp, 2);
  EXPECT_EQ(quad.move_dir, DIR_DOWN);
  EXPECT_EQ(rig.count_colour(50, 80, 54, 84, sprite_colour(Sprite::QUAD)), 25);
}

TEST(GamePlayQuads, ABoxedQuadsShotsGetOutAndCutTheOutline) {
  GameRig rig({.pictures = Pictures::TEST});
  GameState& st = rig.state();
  add_quad(rig, 1, {{100, 100}}, DIR_UP, 0);
  rig.services().draw_box(100, 100, 105, 105, COLOUR_GUARD_BOX);
  fire_every_way(rig, 103, 190, 103);
  st.player_y = 190;
  update_quads(rig.game());
  EXPECT_EQ(shots_on(st, 1), (std::array<float, 4>{1, 1, 1, 1}));
  // Down, left and right were drawn across the outline and left gaps once
  // they moved off it; the up shot starts above the box.
  EXPECT_EQ(rig.pixel(102, 105), 0);
  EXPECT_EQ(rig.pixel(100, 102), 0);
  EXPECT_EQ(rig.pixel(105, 102), 0);
  EXPECT_EQ(rig.pixel(102, 100), COLOUR_GUARD_BOX);
  EXPECT_EQ(rig.count_colour(100, 100, 105, 105, COLOUR_GUARD_BOX), 20 - 3);
  // And they keep flying.
  for (int pass = 0; pass < 5; ++pass) update_quads(rig.game());
  EXPECT_EQ(shots_on(st, 1), (std::array<float, 4>{1, 1, 1, 1}));
}

}  // namespace
}  // namespace vortan::game::testing
