// The status band: message modes and lifetime, the health display and its
// once-a-second regeneration.
#include <gtest/gtest.h>

#include "game/core/main_pass.hpp"
#include "game/core/status_line.hpp"
#include "tests/game/core/on_empty_level.hpp"

namespace vortan::game::testing {
namespace {

class GameCoreStatusLine : public OnEmptyLevel {
 protected:
  explicit GameCoreStatusLine(RigOptions options = {}) : OnEmptyLevel(std::move(options)) { rig.state().speed = 70; }

  // Passes of the main loop until `seconds` have gone by on the clock.
  void run_passes_for(double seconds) {
    const double end = rig.now() + seconds;
    while (rig.now() < end) run_pass(rig.game());
  }

  int band_lit() const { return rig.count_lit(0, 0, 319, 9); }
};

TEST_F(GameCoreStatusLine, ModeOneShowsTheTextModeZeroClearsOtherModesDoNothing) {
  GameState& st = rig.state();
  show_message(rig.game(), "Sound Off", 1);
  EXPECT_EQ(st.message_shown, 1);
  EXPECT_EQ(st.card_row_dirty, 1);
  EXPECT_GT(band_lit(), 0);
  // The message is in colour 3 on black.
  for (int y = 0; y <= 9; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int colour = rig.pixel(x, y);
      ASSERT_TRUE(colour == 0 || colour == 3) << x << "," << y;
    }
  }
  const auto before = rig.machine().pixels;
  const GameState state_before = st;
  show_message(rig.game(), "ignored", 2);
  EXPECT_TRUE(rig.machine().pixels == before);
  EXPECT_EQ(st.message_time, state_before.message_time);
  show_message(rig.game(), "", 0);
  EXPECT_EQ(st.message_shown, 0);
  EXPECT_EQ(band_lit(), 0);
  // The border line under the band is not part of it.
  EXPECT_EQ(rig.pixel(160, 10), COLOUR_BORDER);
}

// A message lasts two seconds wherever in a clock tick it was shown.
TEST_F(GameCoreStatusLine, MessageLastsTwoSecondsThenClears) {
  for (int offset = 0; offset < 12; ++offset) {
    run_passes_for(0.0137 * offset);
    show_message(rig.game(), "Sound On", 1);
    run_passes_for(1.9);
    EXPECT_EQ(rig.state().message_shown, 1) << "offset " << offset;
    EXPECT_GT(band_lit(), 0);
    run_passes_for(0.2);
    EXPECT_EQ(rig.state().message_shown, 0) << "offset " << offset;
    EXPECT_EQ(band_lit(), 0);
  }
}

TEST_F(GameCoreStatusLine, NewMessageRestartsTheTwoSeconds) {
  show_message(rig.game(), "Sound Off", 1);
  run_passes_for(1.5);
  show_message(rig.game(), "Sound On", 1);
  run_passes_for(1.5);
  EXPECT_EQ(rig.state().message_shown, 1);
  run_passes_for(0.7);
  EXPECT_EQ(rig.state().message_shown, 0);
}

// From 99 the step prints 100 and the full bar, and clears the band at once.
TEST_F(GameCoreStatusLine, RegenerationToFullHealthClearsTheBandInTheSameStep) {
  GameState& st = rig.state();
  st.health = 99;
  st.card_row_dirty = 0;
  run_passes_for(0.9);
  EXPECT_EQ(st.health, 99);
  rig.services().wait_seconds(0.2);
  update_health_regen(rig.game());
  EXPECT_EQ(st.health, 100);
  EXPECT_EQ(band_lit(), 0);
  EXPECT_EQ(st.card_row_dirty, 1);
  std::string printed;
  for (const PrintLine& line : rig.prints()) printed += line.text;
  EXPECT_EQ(printed, "Health: 100%");
}

// Health 0 gains its first point: "Health: 1%" and a bar of the two columns
// x = 100 and 101 inside the frame (100, 0)-(200, 8).
TEST_F(GameCoreStatusLine, HealthZeroShowsATwoColumnBar) {
  GameState& st = rig.state();
  st.health = 0;
  rig.services().wait_seconds(1.1);
  update_health_regen(rig.game());
  EXPECT_EQ(st.health, 1);
  for (int y = 0; y <= 8; ++y) {
    EXPECT_EQ(rig.pixel(100, y), 4) << y;
    EXPECT_EQ(rig.pixel(101, y), 4) << y;
    EXPECT_EQ(rig.pixel(200, y), 4) << y;
  }
  for (int x = 102; x < 200; ++x) {
    EXPECT_EQ(rig.pixel(x, 0), 4);
    EXPECT_EQ(rig.pixel(x, 4), 0) << x;
    EXPECT_EQ(rig.pixel(x, 8), 4);
  }
  std::string printed;
  for (const PrintLine& line : rig.prints()) printed += line.text;
  EXPECT_EQ(printed, "Health: 1%");
  EXPECT_EQ(rig.prints().front().colour, 3);
}

// A message holds regeneration back; afterwards health rises a point a second.
TEST_F(GameCoreStatusLine, MessageHoldsRegenerationBack) {
  GameState& st = rig.state();
  st.health = 40;
  show_message(rig.game(), "Sound Off", 1);
  run_passes_for(1.95);
  EXPECT_EQ(st.health, 40);
  run_passes_for(0.1);
  EXPECT_EQ(st.message_shown, 0);
  // The first step comes as soon as the band is free: the stamp is old.
  EXPECT_EQ(st.health, 41);
  run_passes_for(3.0);
  EXPECT_GE(st.health, 43);
  EXPECT_LE(st.health, 44);
}

// Across midnight the clock starts again from 0; the two seconds and the one
// second still end on time.
class GameCoreStatusLineAtMidnight : public GameCoreStatusLine {
 protected:
  GameCoreStatusLineAtMidnight() : GameCoreStatusLine({.clock = 86399.0}) {}
};

TEST_F(GameCoreStatusLineAtMidnight, MessageEndsTwoSecondsLater) {
  show_message(rig.game(), "Sound On", 1);
  run_passes_for(1.8);
  EXPECT_EQ(rig.state().message_shown, 1);
  run_passes_for(0.4);
  EXPECT_LT(rig.services().clock_seconds(), 10);
  EXPECT_EQ(rig.state().message_shown, 0);
}

TEST_F(GameCoreStatusLineAtMidnight, RegenerationGoesOnAPointASecond) {
  rig.state().health = 50;
  run_passes_for(2.5);
  EXPECT_LT(rig.services().clock_seconds(), 10);
  EXPECT_EQ(rig.state().health, 52);
}

}  // namespace
}  // namespace vortan::game::testing
