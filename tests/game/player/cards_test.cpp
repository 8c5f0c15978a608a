// Taking access cards: the strict box test, the 7x7 erase, the digit row and
// the tones.
#include <gtest/gtest.h>

#include "game/player/cards.hpp"
#include "game/player/movement.hpp"
#include "game/player/terminals.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/game/play_setup.hpp"

namespace vortan::game::testing {
namespace {

void lay_card(GameRig& rig, int k, float x, float y) {
  rig.state().card_x[k] = x;
  rig.state().card_y[k] = y;
  rig.services().draw_image(x, y, rig.state().sprite(Sprite::CB), DrawMode::XOR);
}

// Glyph pixels of the digit colour in the text cell of row 1, column k.
int digit_pixels(GameRig& rig, int k) { return rig.count_colour(8 * (k - 1), 0, 8 * (k - 1) + 7, 7, 2); }

struct CardRow {
  float player_x, player_y;
  bool taken;
};

void PrintTo(const CardRow& r, std::ostream* os) { *os << "player (" << r.player_x << ", " << r.player_y << ")"; }

class CardAt100 : public ::testing::TestWithParam<CardRow> {};

TEST_P(CardAt100, TakenOnlyWithTheTopLeftStrictlyInside) {
  const CardRow row = GetParam();
  GameRig rig({.pictures = Pictures::TEST});
  lay_card(rig, 1, 100, 100);
  rig.state().player_x = row.player_x;
  rig.state().player_y = row.player_y;
  rig.state().player_dir = DIR_RIGHT;
  pick_up_cards(rig.game());
  EXPECT_EQ(rig.state().card_held[1], row.taken ? 1 : 0);
  EXPECT_EQ(rig.state().card_x[1], row.taken ? 0 : 100);
  EXPECT_EQ(rig.state().card_y[1], row.taken ? 0 : 100);
  // The extra redraw of the player counts as a draw.
  EXPECT_EQ(rig.state().anim_counter, row.taken ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(GamePlay, CardAt100,
                         ::testing::Values(CardRow{101, 103, true}, CardRow{106, 103, false}, CardRow{105, 105, true},
                                           CardRow{100, 103, false}, CardRow{103, 100, false}, CardRow{103, 106, false},
                                           CardRow{101, 101, true}, CardRow{99, 103, false}));

TEST(GamePlayCards, WalkingAlongTheCardsRowNeverTakesIt) {
  GameRig rig({.pictures = Pictures::TEST});
  lay_card(rig, 1, 120, 100);
  rig.place_player(100, 100, DIR_RIGHT);
  // The card's own colour is no obstacle; the player walks over and past it.
  for (int step = 0; step < 30; ++step) move_player(rig.game(), DIR_RIGHT);
  EXPECT_EQ(rig.state().player_x, 130);
  EXPECT_EQ(rig.state().card_held[1], 0);
  EXPECT_EQ(rig.state().card_x[1], 120);
}

TEST(GamePlayCards, AFreeStepTakesTheCardErasesSevenBySevenAndDrawsTwice) {
  GameRig rig({.sound_on = true, .pictures = Pictures::TEST});
  lay_card(rig, 2, 100, 100);
  rig.services().set_pixel(100, 106, 7);  // inside the 7x7 area, outside the card image
  rig.services().set_pixel(107, 100, 7);  // just outside it
  rig.place_player(101, 103, DIR_RIGHT);
  move_player(rig.game(), DIR_RIGHT);

  GameState& st = rig.state();
  EXPECT_EQ(st.card_held[2], 1);
  EXPECT_EQ(st.anim_counter, 2);
  EXPECT_EQ(st.player_x, 102);
  EXPECT_EQ(rig.pixel(100, 100), 0);
  EXPECT_EQ(rig.pixel(100, 106), 0);
  EXPECT_EQ(rig.pixel(107, 100), 7);
  EXPECT_EQ(rig.count_colour(100, 100, 106, 106, sprite_colour(Sprite::CB)), 0);
  EXPECT_GT(digit_pixels(rig, 2), 0);
  EXPECT_EQ(digit_pixels(rig, 1), 0);

  // Eight pairs: f and f + 500 for f = 500, 1000, ..., 4000, each 0.1 tick.
  const auto tones = rig.tones();
  ASSERT_EQ(tones.size(), 16u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(tones[2 * i].frequency, 500.0 * (i + 1));
    EXPECT_EQ(tones[2 * i + 1].frequency, 500.0 * (i + 1) + 500);
    EXPECT_DOUBLE_EQ(tones[2 * i].ticks, 0.1);
  }
}

TEST(GamePlayCards, SilentPickUpDoesEverythingElse) {
  GameRig rig({.pictures = Pictures::TEST});
  lay_card(rig, 1, 100, 100);
  rig.place_player(101, 103, DIR_RIGHT);
  move_player(rig.game(), DIR_RIGHT);
  EXPECT_EQ(rig.state().card_held[1], 1);
  EXPECT_GT(digit_pixels(rig, 1), 0);
  EXPECT_TRUE(rig.tones().empty());
}

TEST(GamePlayCards, DigitsWaitForAFreeRowAndCardSixIsShownOnlyByThePickUp) {
  GameRig rig({.pictures = Pictures::TEST});
  GameState& st = rig.state();
  st.card_held[3] = 1;
  st.message_shown = 1;
  st.card_row_dirty = 1;
  lay_card(rig, 6, 100, 100);
  st.player_x = 102;
  st.player_y = 102;
  pick_up_cards(rig.game());
  EXPECT_EQ(st.card_held[6], 1);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(digit_pixels(rig, k), 0) << k;

  // The row is reprinted once the message is gone and health is full: cards
  // 1 to 5 only.
  refresh_overlays(rig.game());
  EXPECT_EQ(digit_pixels(rig, 3), 0);
  st.message_shown = 0;
  refresh_overlays(rig.game());
  EXPECT_GT(digit_pixels(rig, 3), 0);
  EXPECT_EQ(digit_pixels(rig, 6), 0);
  EXPECT_EQ(st.card_row_dirty, 0);

  // With the row on the screen, the pick-up prints every held card, 6 too.
  lay_card(rig, 4, 200, 100);
  st.player_x = 201;
  st.player_y = 101;
  pick_up_cards(rig.game());
  for (int k : {3, 4, 6}) EXPECT_GT(digit_pixels(rig, k), 0) << k;
  for (int k : {1, 2, 5}) EXPECT_EQ(digit_pixels(rig, k), 0) << k;
}

}  // namespace
}  // namespace vortan::game::testing
