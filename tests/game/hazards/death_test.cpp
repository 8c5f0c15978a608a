// Death, lives and game over: the respawn, what a death keeps, the key wait,
// the "Lives:" line and the end of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "game/hazards/cannons.hpp"
#include "game/hazards/damage.hpp"
#include "game/hazards/death.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/game/play_setup.hpp"

namespace vortan::game::testing {
namespace {

TEST(GamePlayDeath, ThreeDeathsShowTwoOneZeroAndTheFourthEndsTheGame) {
  GameRig rig({.script = "at 3 press SPACE\n+0.1 release SPACE\n"
                         "at 6 press SPACE\n+0.1 release SPACE\n"
                         "at 9 press SPACE\n+0.1 release SPACE\nat 100000 quit\n",
               .pictures = Pictures::TEST});
  GameState& st = rig.state();
  set_start(st, 40, 150, DIR_LEFT);
  rig.place_player(100, 100, DIR_RIGHT);
  for (int death = 1; death <= 3; ++death) {
    hit_player(rig.game(), 200);
    EXPECT_EQ(st.lives, 3 - death);
    EXPECT_EQ(st.health, 100);
  }
  EXPECT_THROW(hit_player(rig.game(), 200), ProgramEnd);
  EXPECT_EQ(st.lives, -1);

  const auto prints = rig.prints();
  const auto lives = rig.prints_of("Lives:");
  ASSERT_EQ(lives.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto number = std::find_if(prints.begin(), prints.end(), [&](const PrintLine& p) {
      return p.time >= lives[i].time && p.row == 1 && p.column == 15;
    });
    ASSERT_NE(number, prints.end());
    EXPECT_EQ(number->text, " " + std::to_string(2 - i) + " ");
  }
  const auto over = rig.prints_of("Game Over!!!");
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].row, 10);
  EXPECT_EQ(over[0].column, 14);
  EXPECT_EQ(over[0].colour, 4);
  // The fades leave palette entry 4 at red level 1 and the screen cleared.
  EXPECT_EQ(rig.services().machine().palette[4], (Rgb6{1, 0, 0}));
  EXPECT_EQ(rig.count_colour(0, 0, 319, 199, 0), 320 * 200);
  // The game ended through quit_game, which keeps the speed.
  std::ifstream speed(rig.directory() / "speed.dat");
  std::string line;
  std::getline(speed, line);
  EXPECT_EQ(line, " 70 \r");
}

TEST(GamePlayDeath, ADeathAtLivesZeroGoesStraightToGameOver) {
  GameRig rig({.pictures = Pictures::TEST});  // no key in the script: a key wait would end the run instead
  GameState& st = rig.state();
  st.lives = 0;
  set_start(st, 40, 150, DIR_LEFT);
  rig.place_player(100, 100, DIR_RIGHT);
  EXPECT_THROW(hit_player(rig.game(), 101), ProgramEnd);
  EXPECT_TRUE(rig.prints_of("Lives:").empty());
  EXPECT_EQ(rig.prints_of("Game Over!!!").size(), 1u);
  // The DIE pause, then 300 circles of speed x 2 delay units, three fades of
  // 41 steps of speed x 10 and the two seconds between them (2 us a unit).
  const double busy = (300 * 70 * 2 + 3 * 41 * 70 * 10) * 2e-6;
  EXPECT_NEAR(rig.now(), 2 + busy + 2, 2 * CLOCK_TICK);
}

TEST(GamePlayDeath, ADeathKeepsTheLevelAndRespawnsAtTheStart) {
  GameRig rig({.script = "at 0.5 press A\n+0.1 release A\n"
                         "at 3 press SPACE\n+0.1 release SPACE\nat 100000 quit\n",
               .pictures = Pictures::TEST});
  GameState& st = rig.state();
  set_start(st, 40, 150, DIR_UP);
  st.card_held[2] = 1;
  st.card_x[3] = 200;
  st.card_y[3] = 120;
  st.force_fields[1] = {.x1 = 10, .x2 = 10, .y1 = 20, .y2 = 40, .on = 0};
  st.force_field_count = 1;
  add_cannon(rig, 1, {.x = 200, .y = 50, .facing = DIR_UP, .move_dir = DIR_RIGHT, .moving = 1, .end_x = 260});
  set_cannon_shot(st, 1, 150, 100, DIR_UP);
  st.level_number = 7;
  st.level_code = "ABCD";
  st.health = 20;
  rig.place_player(100, 100, DIR_RIGHT);
  hit_player(rig.game(), 30);  // draws no bar: health went below 0

  EXPECT_EQ(st.card_held[2], 1);
  EXPECT_EQ(st.card_x[3], 200);
  EXPECT_EQ(st.force_fields[1].on, 0);
  EXPECT_EQ(st.cannons[1].moving, 1);
  EXPECT_EQ(st.cannons[1].shot_live, 1);
  EXPECT_EQ(st.level_number, 7);
  EXPECT_EQ(st.level_code, "ABCD");
  EXPECT_EQ(st.health, 100);
  EXPECT_EQ(st.lives, 2);
  EXPECT_EQ(st.player_x, 40);
  EXPECT_EQ(st.player_y, 150);
  EXPECT_EQ(st.player_dir, DIR_UP);
  // The first walking image at the start, the old place black, the band clear.
  EXPECT_EQ(rig.count_colour(40, 150, 47, 157, sprite_colour(Sprite::UP1)), 64);
  EXPECT_EQ(rig.count_colour(95, 95, 112, 112, 0), 18 * 18);
  EXPECT_EQ(rig.count_colour(0, 0, 200, 8, 0), 201 * 9);
  // The A typed during the pause was thrown away; the key at 3 s ended the
  // wait and was taken from the queue.
  EXPECT_GE(rig.now(), 3.0);
  EXPECT_TRUE(rig.services().machine().key_queue.empty());
}

struct FlashRow {
  bool sound_on;
  double earliest_end;
};

void PrintTo(const FlashRow& r, std::ostream* os) { *os << "sound " << r.sound_on; }

class DeathFlash : public ::testing::TestWithParam<FlashRow> {};

TEST_P(DeathFlash, SilentTonesPaceTheFlashOnlyWithSoundOn) {
  const FlashRow row = GetParam();
  // Keys at 2.5 s and 4 s: with sound on the first falls in the DIE pause.
  GameRig rig({.script = "at 2.5 press SPACE\n+0.1 release SPACE\n"
                         "at 4 press SPACE\n+0.1 release SPACE\nat 100000 quit\n",
               .sound_on = row.sound_on,
               .pictures = Pictures::TEST});
  set_start(rig.state(), 40, 150, DIR_UP);
  rig.place_player(100, 100, DIR_RIGHT);
  lose_life(rig.game());
  EXPECT_GE(rig.now(), row.earliest_end);
  EXPECT_LT(rig.now(), row.earliest_end + 1);
  const auto tones = rig.tones();
  if (!row.sound_on) {
    EXPECT_TRUE(tones.empty());
    return;
  }
  ASSERT_EQ(tones.size(), 10u);
  for (std::size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].frequency, 0);
    EXPECT_EQ(tones[i].ticks, 2);
    if (i > 0) {
      EXPECT_NEAR(tones[i].time - tones[i - 1].time, 2 * CLOCK_TICK, 1e-6);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GamePlay, DeathFlash, ::testing::Values(FlashRow{false, 2.5}, FlashRow{true, 4.0}));

// The busy waits of the game-over screen are counting loops from 1 to
// speed x 2 (the circles) and speed x 10 (the fade steps), products of
// single-precision reals: such a loop runs the whole number of times the
// count holds, and none below 1. "Game Over!!!" follows 300 circles and 41
// fade steps.
struct GameOverPaceRow {
  float speed;
  int units_per_circle;
  int units_per_fade_step;
};

void PrintTo(const GameOverPaceRow& r, std::ostream* os) { *os << "speed " << r.speed; }

class GameOverPace : public ::testing::TestWithParam<GameOverPaceRow> {};

TEST_P(GameOverPace, BusyWaitsCountWholeLoops) {
  const GameOverPaceRow row = GetParam();
  GameRig rig({.pictures = Pictures::TEST});
  rig.state().speed = row.speed;
  ASSERT_EQ(rig.now(), 0);
  EXPECT_THROW(game_over(rig.game()), ProgramEnd);
  const auto over = rig.prints_of("Game Over!!!");
  ASSERT_EQ(over.size(), 1u);
  const int units = 300 * row.units_per_circle + 41 * row.units_per_fade_step;
  EXPECT_NEAR(over[0].time, units * DELAY_UNIT_SECONDS, 1.5e-6);
}

// 0.75 x 2 = 1.5 and 0.75 x 10 = 7.5; 0.7 x 10 is 7 in single precision
// (6.9999999 in double); 0.25 x 2 = 0.5 runs no loop.
INSTANTIATE_TEST_SUITE_P(GamePlay, GameOverPace,
                         ::testing::Values(GameOverPaceRow{70, 140, 700}, GameOverPaceRow{0.75f, 1, 7},
                                           GameOverPaceRow{0.7f, 1, 7}, GameOverPaceRow{0.25f, 0, 2}));

TEST(GamePlayDeath, HitTestsAfterADeathInThePassSeeTheStartPosition) {
  GameRig rig({.script = "at 3 press SPACE\n+0.1 release SPACE\nat 100000 quit\n", .pictures = Pictures::TEST});
  GameState& st = rig.state();
  set_start(st, 250, 150, DIR_DOWN);
  st.health = 5;
  st.player_x = 100;
  st.player_y = 40;
  // Cannon 1's shot kills; cannon 2 watches the old place, cannon 3 the start.
  add_cannon(rig, 1, {.x = 20, .y = 180, .facing = DIR_UP, .move_dir = DIR_RIGHT, .moving = 0});
  set_cannon_shot(st, 1, 103, 45, DIR_UP);
  rig.services().draw_image(103, 45, st.sprite(Sprite::LV), DrawMode::XOR);
  add_cannon(rig, 2, {.x = 95, .y = 120, .facing = DIR_UP, .move_dir = DIR_RIGHT, .moving = 0});
  add_cannon(rig, 3, {.x = 300, .y = 145, .facing = DIR_LEFT, .move_dir = DIR_DOWN, .moving = 0});
  update_cannons(rig.game());
  EXPECT_EQ(st.lives, 2);
  EXPECT_EQ(st.cannons[1].shot_live, 0);
  EXPECT_EQ(rig.count_colour(103, 45, 103, 49, sprite_colour(Sprite::LV)), 0);
  EXPECT_EQ(st.cannons[2].shot_live, 0);
  EXPECT_EQ(st.cannons[3].shot_live, 1);
  EXPECT_EQ(rig.count_colour(250, 150, 257, 157, sprite_colour(Sprite::DN1)), 64);
}

}  // namespace
}  // namespace vortan::game::testing
