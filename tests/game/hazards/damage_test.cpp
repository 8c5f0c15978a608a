// Damage and force fields: the health bar, death below zero, two hits in one
// pass, and the periodic field redraw.
#include <gtest/gtest.h>

#include "game/hazards/cannons.hpp"
#include "game/hazards/damage.hpp"
#include "game/hazards/quads.hpp"
#include "game/player/movement.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/game/play_setup.hpp"

namespace vortan::game::testing {
namespace {

// A script that answers the death's key wait.
constexpr const char* KEY_AT_THREE = "at 3 press SPACE\n+0.1 release SPACE\nat 100000 quit\n";

// One life lost, the health full again and the player back at the start.
void expect_one_death(const GameState& st) {
  EXPECT_EQ(st.lives, 2);
  EXPECT_EQ(st.health, 100);
  EXPECT_EQ(st.player_x, st.start_x);
  EXPECT_EQ(st.player_y, st.start_y);
}

TEST(GamePlayDamage, HealthZeroIsAliveWithOneColumnAndTheNextHitKills) {
  GameRig rig({.script = KEY_AT_THREE, .pictures = Pictures::TEST});
  GameState& st = rig.state();
  st.health = 30;
  set_start(st, 250, 150, DIR_DOWN);
  rig.place_player(100, 100, DIR_RIGHT);
  rig.services().draw_line(108, 50, 108, 150, COLOUR_FORCE_FIELD);
  move_player(rig.game(), DIR_RIGHT);
  EXPECT_EQ(st.health, 0);
  EXPECT_EQ(st.lives, 3);
  // The frame, and a bar of the single column x = 100.
  EXPECT_EQ(rig.count_colour(100, 0, 100, 8, COLOUR_BORDER), 9);
  EXPECT_EQ(rig.count_colour(101, 1, 199, 7, COLOUR_BORDER), 0);
  EXPECT_EQ(rig.count_colour(100, 0, 200, 8, COLOUR_BORDER), 2 * 101 + 2 * 7);

  hit_player(rig.game(), 10);
  expect_one_death(st);
}

TEST(GamePlayDamage, HealthFiveAndAShotRunsTheDeath) {
  GameRig rig({.script = KEY_AT_THREE, .pictures = Pictures::TEST});
  GameState& st = rig.state();
  st.health = 5;
  set_start(st, 250, 150, DIR_UP);
  st.player_x = 100;
  st.player_y = 40;
  rig.services().draw_image(103, 45, st.sprite(Sprite::LV), DrawMode::XOR);
  float sx = 103, sy = 45;
  EXPECT_FALSE(shot_step(rig.game(), sx, sy, DIR_UP));
  expect_one_death(st);
}

TEST(GamePlayDamage, TwoHitsInAPassGiveTwoTonesAndTwoSubtractions) {
  GameRig rig({.sound_on = true, .pictures = Pictures::TEST});
  GameState& st = rig.state();
  st.player_x = 100;
  st.player_y = 40;
  // A cannon shot and a quad shot, both about to hit.
  add_cannon(rig, 1, {.x = 180, .y = 150, .facing = DIR_UP, .move_dir = DIR_RIGHT, .moving = 0});
  set_cannon_shot(st, 1, 103, 45, DIR_UP);
  add_quad(rig, 1, {{200, 150}}, DIR_UP, 0);
  st.quad_shot_on[1][3] = 1;
  st.quad_shot_x[1][3] = 104;
  st.quad_shot_y[1][3] = 44;
  update_cannons(rig.game());
  update_quads(rig.game());
  EXPECT_EQ(st.health, 80);
  EXPECT_EQ(st.cannons[1].shot_live, 0);
  EXPECT_EQ(st.quad_shot_on[1][3], 0);
  const auto tones = rig.tones();
  ASSERT_EQ(tones.size(), 2u);
  for (const auto& tone : tones) {
    EXPECT_EQ(tone.frequency, 500);
    EXPECT_DOUBLE_EQ(tone.ticks, 0.5);
  }
}

TEST(GamePlayDamage, SilentHitsTakeNoTime) {
  GameRig rig({.pictures = Pictures::TEST});
  const double before = rig.now();
  for (int hit = 0; hit < 5; ++hit) hit_player(rig.game(), 10);
  EXPECT_EQ(rig.state().health, 50);
  EXPECT_TRUE(rig.tones().empty());
  EXPECT_LT(rig.now() - before, 0.001);
}

struct RedrawRow {
  const char* name;
  double clock;  // time of day at the start
};

void PrintTo(const RedrawRow& r, std::ostream* os) { *os << r.name; }

class FieldRedraw : public ::testing::TestWithParam<RedrawRow> {};

TEST_P(FieldRedraw, FirstAtTheFirstCheckThenEveryTwoSeconds) {
  GameRig rig({.clock = GetParam().clock, .pictures = Pictures::TEST});
  GameState& st = rig.state();
  st.force_fields[1] = {.x1 = 50, .x2 = 50, .y1 = 40, .y2 = 80, .on = 1};
  st.force_fields[2] = {.x1 = 60, .x2 = 60, .y1 = 40, .y2 = 80, .on = 0};
  st.force_fields[3] = {.x1 = 70, .x2 = 70, .y1 = 40, .y2 = 80, .on = 2};
  st.force_field_count = 3;
  auto field_pixels = [&](int x) { return rig.count_colour(x, 40, x, 80, COLOUR_FORCE_FIELD); };

  refresh_force_fields(rig.game());
  EXPECT_EQ(field_pixels(50), 41);
  EXPECT_EQ(field_pixels(60), 0);
  EXPECT_EQ(field_pixels(70), 0);

  // Field 1 after `seconds` more and a check.
  auto first_field_after = [&](double seconds) {
    rig.services().wait_seconds(seconds);
    refresh_force_fields(rig.game());
    return field_pixels(50);
  };
  rig.services().draw_line(50, 40, 50, 80, 0);
  EXPECT_EQ(first_field_after(1), 0);
  EXPECT_EQ(first_field_after(1), 41);
  // The interval starts again at each redraw.
  rig.services().draw_line(50, 40, 50, 80, 0);
  EXPECT_EQ(first_field_after(1.5), 0);
  EXPECT_EQ(first_field_after(0.6), 41);
}

INSTANTIATE_TEST_SUITE_P(GamePlay, FieldRedraw,
                         ::testing::Values(RedrawRow{"morning", 36000}, RedrawRow{"across_midnight", 86398}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace vortan::game::testing
