// Computer terminals: finding the terminal, access and its sounds, switching
// back and forth, the missing card, and the per-pass overlays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hazards/cannons.hpp"
#include "game/hazards/quads.hpp"
#include "game/player/movement.hpp"
#include "game/player/terminals.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/game/play_setup.hpp"

namespace vortan::game::testing {
namespace {

// Terminal t with a 4x4 touch box at (x, y), drawn with the MC picture.
void add_terminal(GameRig& rig, int t, int x, int y, int card, bool draw = true) {
  GameState& st = rig.state();
  st.terminals[static_cast<std::size_t>(t)] = {.x = static_cast<std::int16_t>(x),
                                               .y = static_cast<std::int16_t>(y),
                                               .card = static_cast<std::int16_t>(card),
                                               .width = 4,
                                               .height = 4};
  // The count is the highest terminal number in use, so adding a lower one later does not shrink
  // it.
  if (st.terminal_count < static_cast<float>(t)) st.terminal_count = static_cast<float>(t);
  // Without the picture the touch box is still in the state, and the test decides which pixels
  // carry the terminal colour.
  if (draw) rig.services().draw_image(x, y, st.sprite(Sprite::MC), DrawMode::XOR);
}

// The tones of a sweep, from its rule: f from `from` to `to` by `step`, the
// given tones at each step.
std::vector<double> sweep(int from, int to, int step, std::vector<std::pair<int, int>> tones) {
  std::vector<double> frequencies;
  // The end is included only if a step lands on it: 800 down to 37 by -5 stops at 40, after 153
  // steps. A step of 0 would not advance.
  for (int f = from; step > 0 ? f <= to : f >= to; f += step) {
    // A pair is (scale, offset), so {-1, 1100} gives 1100 - f, a tone that falls while f rises.
    for (auto [scale, offset] : tones) frequencies.push_back(scale * f + offset);
  }
  return frequencies;
}

// Drops the first `from` tones, so that a sweep can be compared without the access tones before
// it; the result is empty if there are no more than that.
std::vector<double> frequencies(const std::vector<ToneLine>& tones, std::size_t from) {
  std::vector<double> result;
  for (std::size_t i = from; i < tones.size(); ++i) result.push_back(tones[i].frequency);
  return result;
}

// A terminal at (200, 100) switching field 1, cannon 1 and quad 1; the
// player at (192, 100) walks right into it.
struct SwitchLevel {
  explicit SwitchLevel(bool sound) : rig(RigOptions{.sound_on = sound, .pictures = Pictures::TEST}) {
    GameState& st = rig.state();
    add_terminal(rig, 1, 200, 100, 2);
    st.card_held[2] = 1;
    // The state and the screen are set up separately here: the flag says the field is on, and the
    // line drawn below has to agree with it.
    st.force_fields[1] = {.x1 = 50, .x2 = 50, .y1 = 40, .y2 = 80, .on = 1};
    st.force_field_count = 1;
    rig.services().draw_line(50, 40, 50, 80, COLOUR_FORCE_FIELD);
    add_cannon(rig, 1, {.x = 100, .y = 150, .facing = DIR_UP, .move_dir = DIR_RIGHT, .moving = 0, .end_x = 140});
    // Cannon and quad start standing still, so both get the guard box that the first use of the
    // terminal is expected to remove.
    rig.services().draw_box(100, 150, 111, 157, COLOUR_GUARD_BOX);
    add_quad(rig, 1, {{250, 50}, {250, 90}}, DIR_DOWN, 0);
    rig.services().draw_box(250, 50, 255, 55, COLOUR_GUARD_BOX);
    st.term_field_count[1] = 1;
    st.term_field_link[1][1] = 1;
    // The count covers link slots, not cannons: with the empty slot 1 in front, cannon 1 is
    // reached only if a 0 is passed over instead of ending the list.
    st.term_cannon_count[1] = 2;
    st.term_cannon_link[1][1] = 0;  // skipped
    st.term_cannon_link[1][2] = 1;
    st.term_quad_count[1] = 1;
    st.term_quad_link[1][1] = 1;
    // The player is 8 pixels wide, so the column ahead of him is x = 200, the first column of the
    // terminal picture.
    rig.place_player(192, 100, DIR_RIGHT);
    // Out of every firing window.
  }
  int field_pixels() { return rig.count_colour(50, 40, 50, 80, COLOUR_FORCE_FIELD); }
  int cannon_box_pixels() { return rig.count_colour(100, 150, 111, 157, COLOUR_GUARD_BOX); }
  int quad_box_pixels() { return rig.count_colour(250, 50, 255, 55, COLOUR_GUARD_BOX); }
  GameRig rig;
};

// The first use turns the field off and sets cannon and quad moving; the second has to restore the
// flags, the field line and both guard boxes.
TEST(GamePlayTerminals, UsingATerminalTwiceSwitchesEverythingAndBack) {
  SwitchLevel level(true);
  GameState& st = level.rig.state();
  move_player(level.rig.game(), DIR_RIGHT);
  EXPECT_EQ(st.player_x, 192);    // not moved
  EXPECT_EQ(st.anim_counter, 0);  // nor redrawn
  EXPECT_EQ(st.force_fields[1].on, 0);
  EXPECT_EQ(st.cannons[1].moving, 1);
  EXPECT_EQ(st.quad_cannons[1].moving, 1);
  EXPECT_EQ(level.field_pixels(), 0);
  EXPECT_EQ(level.cannon_box_pixels(), 0);
  EXPECT_EQ(level.quad_box_pixels(), 0);
  EXPECT_TRUE(level.rig.printed("Accessing..."));
  EXPECT_TRUE(level.rig.printed("Access granted!"));
  EXPECT_EQ(st.message_shown, 1);

  // An access gives 20 tones of varying pitch and one closing tone, indexes 0 to 20, so the
  // switching sweeps begin at index 21.
  auto tones = level.rig.tones();
  ASSERT_GE(tones.size(), 21u);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_GE(tones[i].frequency, 137);
    EXPECT_LE(tones[i].frequency, 636);
    EXPECT_EQ(tones[i].ticks, 1);
  }
  EXPECT_EQ(tones[20].frequency, 1000);
  EXPECT_EQ(tones[20].ticks, 4);
  // The second's wait comes before the switching sweeps.
  ASSERT_GE(tones.size(), 22u);
  // Measured from the start of the closing tone to the start of the first sweep tone, with one
  // clock tick of tolerance.
  EXPECT_GE(tones[21].time - tones[20].time, 1 - CLOCK_TICK);
  // The three sweeps are joined in the order field, cannon, quad, so comparing the whole list
  // checks the order of switching as well as the pitches.
  std::vector<double> expected = sweep(800, 37, -5, {{1, 0}, {1, 145}, {1, 80}});
  const auto cannon_on = sweep(300, 600, 50, {{1, 0}, {1, 100}});
  const auto quad_on = sweep(500, 100, -50, {{1, 0}, {-1, 1100}});
  expected.insert(expected.end(), cannon_on.begin(), cannon_on.end());
  expected.insert(expected.end(), quad_on.begin(), quad_on.end());
  EXPECT_EQ(frequencies(tones, 21), expected);
  // Checks the expected list itself: 459 field tones, 14 cannon tones and 18 quad tones.
  EXPECT_EQ(expected.size(), 153u * 3 + 7 * 2 + 9 * 2);

  // The rig's tone list keeps growing, so the second use starts at this index and its sweeps 21
  // tones later.
  const std::size_t first_use = tones.size();
  move_player(level.rig.game(), DIR_RIGHT);
  EXPECT_EQ(st.force_fields[1].on, 1);
  EXPECT_EQ(st.cannons[1].moving, 0);
  EXPECT_EQ(st.quad_cannons[1].moving, 0);
  // Both ends of the line count: 80 - 40 + 1 = 41.
  EXPECT_EQ(level.field_pixels(), 41);
  // The outline of a 12 by 8 box: two full rows of 12 and two sides of 6 between them. The quad's
  // 6 by 6 box gives 2 * 6 + 2 * 4 = 20 in the same way.
  EXPECT_EQ(level.cannon_box_pixels(), 2 * 12 + 2 * 6);
  EXPECT_EQ(level.quad_box_pixels(), 20);
  tones = level.rig.tones();
  // Not an exact mirror of the first sweep: counting up from 37 by 5 ends at 797, where counting
  // down from 800 ended at 40.
  expected = sweep(37, 800, 5, {{1, 0}, {1, 145}, {1, 80}});
  const auto cannon_off = sweep(600, 300, -50, {{1, 0}, {1, 100}});
  const auto quad_off = sweep(100, 500, 50, {{1, 0}, {-1, 1100}});
  expected.insert(expected.end(), cannon_off.begin(), cannon_off.end());
  expected.insert(expected.end(), quad_off.begin(), quad_off.end());
  EXPECT_EQ(frequencies(tones, first_use + 21), expected);
}

TEST(GamePlayTerminals, WithSoundOffOnlyTheSecondsWaitRemains) {
  SwitchLevel level(false);
  const double before = level.rig.now();
  move_player(level.rig.game(), DIR_RIGHT);
  EXPECT_EQ(level.rig.state().force_fields[1].on, 0);
  EXPECT_TRUE(level.rig.tones().empty());
  const auto prints = level.rig.prints();
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].text, "Accessing...");
  EXPECT_EQ(prints[0].colour, 9);
  EXPECT_EQ(prints[1].text, "Access granted!");
  EXPECT_EQ(prints[1].colour, 3);
  // Both messages appear at practically the same moment, so the second's wait comes after "Access
  // granted!" and not between the two.
  EXPECT_NEAR(prints[1].time, prints[0].time, 0.001);
  EXPECT_GE(level.rig.now() - before, 1 - CLOCK_TICK);
  // The upper bound shows that the silent tones take no time: the access tones alone would last 24
  // ticks.
  EXPECT_LT(level.rig.now() - before, 1 + 2 * CLOCK_TICK);
}

TEST(GamePlayTerminals, ASwitchedCannonLosesItsBoxAndMovesInTheSamePass) {
  SwitchLevel level(false);
  move_player(level.rig.game(), DIR_RIGHT);
  // The updates run straight after the move, as in one pass: the cannon goes from x 100 to 101 and
  // the quad from y 50 to 51.
  update_cannons(level.rig.game());
  update_quads(level.rig.game());
  EXPECT_EQ(level.rig.state().cannons[1].x, 101);
  EXPECT_EQ(level.rig.state().quad_cannons[1].y, 51);
  EXPECT_EQ(level.cannon_box_pixels(), 0);
}

TEST(GamePlayTerminals, AMissingCardIsNamedAndNothingSwitches) {
  struct Row {
    int card;
    const char* message;
  };
  // Card 0 is refused like any card the player lacks; it does not mean that the terminal is open
  // to all.
  for (const Row row : {Row{3, "You are missing CC 3"}, Row{0, "You are missing CC 0"}}) {
    GameRig rig(
        {.script = "at 0.01 press X\n+0.01 release X\nat 100000 quit\n", .sound_on = true, .pictures = Pictures::TEST});
    GameState& st = rig.state();
    // Holding two other cards shows that the terminal asks for its own card, not just for some
    // card.
    st.card_held[1] = 1;
    st.card_held[2] = 1;
    add_terminal(rig, 1, 200, 100, row.card);
    st.force_fields[1] = {.x1 = 50, .x2 = 50, .y1 = 40, .y2 = 80, .on = 1};
    st.term_field_count[1] = 1;
    st.term_field_link[1][1] = 1;
    rig.place_player(192, 100, DIR_RIGHT);
    rig.services().wait_seconds(0.1);  // the X waits in the queue
    move_player(rig.game(), DIR_RIGHT);
    EXPECT_TRUE(rig.printed(row.message));
    EXPECT_EQ(st.force_fields[1].on, 1);
    const auto tones = rig.tones();
    // 20 access tones and the refusal tone, 50 in place of 1000; a switching sweep would add more.
    ASSERT_EQ(tones.size(), 21u);
    EXPECT_EQ(tones[20].frequency, 50);
    EXPECT_EQ(tones[20].ticks, 4);
    // The X typed before the access is gone, so keys pressed earlier do not carry over into play.
    EXPECT_TRUE(rig.services().machine().key_queue.empty());
  }
}

TEST(GamePlayTerminals, OverlappingTerminalsUseTheLowerIndex) {
  struct Row {
    int first_card, second_card;
    const char* message;
  };
  // Only card 1 is held and the two rows swap the cards, so the message tells which of the two
  // terminals was used.
  for (const Row row : {Row{5, 1, "You are missing CC 5"}, Row{1, 5, "Access granted!"}}) {
    GameRig rig({.pictures = Pictures::TEST});
    rig.state().card_held[1] = 1;
    add_terminal(rig, 1, 200, 100, row.first_card);
    // Left undrawn because a second XOR of the same colour would turn the pixels shared with
    // terminal 1 black.
    add_terminal(rig, 2, 199, 98, row.second_card, false);
    rig.place_player(192, 100, DIR_RIGHT);
    move_player(rig.game(), DIR_RIGHT);
    EXPECT_TRUE(rig.printed(row.message)) << row.message;
  }
}

struct ProbeRow {
  int dir;
  int pixel_x, pixel_y;  // the colour-5 pixel, for a player at (100, 100)
  int box_x, box_y;      // the terminal's touch box, 4x4
  bool found;
};

// Lets GoogleTest name the failing row by its values instead of dumping its bytes.
void PrintTo(const ProbeRow& r, std::ostream* os) {
  *os << "dir " << r.dir << " box (" << r.box_x << ", " << r.box_y << ")";
}

class TerminalProbe : public ::testing::TestWithParam<ProbeRow> {};

// A probed pixel at x 108 going right means a search at x 109. Both edges of the touch box count
// as inside, the far one at x + width: going left from 99 the search is at 98, which the box at 94
// still reaches with 94 + 4.
TEST_P(TerminalProbe, TheTerminalIsLookedForOnePixelFurtherOn) {
  const ProbeRow row = GetParam();
  GameRig rig({.pictures = Pictures::TEST});
  // The terminal asks for card 0, which the player does not hold, so finding it shows as the
  // missing-card message.
  add_terminal(rig, 1, row.box_x, row.box_y, 0, false);
  rig.services().set_pixel(row.pixel_x, row.pixel_y, COLOUR_TERMINAL);
  rig.place_player(100, 100, DIR_RIGHT);
  move_player(rig.game(), row.dir);
  EXPECT_EQ(rig.state().player_dir, row.dir);
  EXPECT_EQ(rig.state().player_x, 100);
  EXPECT_EQ(rig.state().player_y, 100);
  EXPECT_EQ(rig.printed("You are missing CC 0"), row.found);
  // A terminal pixel with no box behind it still stops and turns the player, but nothing is
  // printed.
  EXPECT_EQ(rig.prints().empty(), !row.found);
}

INSTANTIATE_TEST_SUITE_P(GamePlay, TerminalProbe,
                         ::testing::Values(
                             // The box begins one pixel beyond the probed pixel: found.
                             ProbeRow{DIR_RIGHT, 108, 103, 109, 101, true}, ProbeRow{DIR_LEFT, 99, 103, 94, 101, true},
                             ProbeRow{DIR_DOWN, 103, 108, 101, 109, true}, ProbeRow{DIR_UP, 103, 99, 101, 94, true},
                             // The box ends at the probed pixel itself: not found.
                             ProbeRow{DIR_RIGHT, 108, 103, 104, 101, false},
                             ProbeRow{DIR_LEFT, 99, 103, 99, 101, false}, ProbeRow{DIR_DOWN, 103, 108, 101, 104, false},
                             ProbeRow{DIR_UP, 103, 99, 101, 99, false}));

struct RowConditions {
  float message_shown, health, dirty;
  bool drawn;
};

void PrintTo(const RowConditions& r, std::ostream* os) {
  *os << "message " << r.message_shown << " health " << r.health << " dirty " << r.dirty;
}

class HeldCardRow : public ::testing::TestWithParam<RowConditions> {};

TEST_P(HeldCardRow, DrawnOnlyWhenTheBandIsFreeAndDirty) {
  const RowConditions row = GetParam();
  GameRig rig({.pictures = Pictures::TEST});
  GameState& st = rig.state();
  st.card_held[1] = 1;
  st.card_held[4] = 1;
  // Card 6 is held too, yet the expected row below has only 1 and 4: this redraw stops at card 5.
  st.card_held[6] = 1;
  st.message_shown = row.message_shown;
  st.health = row.health;
  st.card_row_dirty = row.dirty;
  refresh_overlays(rig.game());
  const auto texts = rig.printed_texts();
  const std::vector<std::string> expected = row.drawn ? std::vector<std::string>{"1", "4"} : std::vector<std::string>{};
  EXPECT_EQ(texts, expected);
  // A row that could not be drawn stays marked, so a later pass can still draw it.
  EXPECT_EQ(st.card_row_dirty, row.drawn ? 0 : row.dirty);
  if (row.drawn) {
    EXPECT_GT(rig.count_colour(0, 0, 7, 7, 2), 0);
    // Digit k has its own text cell at x = 8 * (k - 1), so card 4 starts at 24 and gaps are left
    // for cards not held.
    EXPECT_GT(rig.count_colour(24, 0, 31, 7, 2), 0);
  }
}

// One row meets all three conditions, and the others each break a single one: a message showing,
// health below 100, or nothing to redraw.
INSTANTIATE_TEST_SUITE_P(GamePlay, HeldCardRow,
                         ::testing::Values(RowConditions{0, 100, 1, true}, RowConditions{1, 100, 1, false},
                                           RowConditions{0, 99, 1, false}, RowConditions{0, 100, 0, false}));

TEST(GamePlayOverlays, LyingCardsOneToFiveAreRedrawnInCopyMode) {
  GameRig rig({.pictures = Pictures::TEST});
  GameState& st = rig.state();
  st.card_x[1] = 50;
  st.card_y[1] = 50;
  st.card_x[5] = 0;  // x 0 alone still counts as a card
  st.card_y[5] = 60;
  st.card_x[6] = 80;
  st.card_y[6] = 50;
  // The cards lie under a coloured area, so XOR would give mixed colours; finding the plain card
  // colour afterwards proves a copy.
  rig.services().fill_box(0, 40, 100, 70, 7);
  refresh_overlays(rig.game());
  const int card = sprite_colour(Sprite::CB);
  EXPECT_EQ(rig.count_colour(50, 50, 55, 55, card), 36);
  EXPECT_EQ(rig.count_colour(0, 60, 5, 65, card), 36);
  EXPECT_EQ(rig.count_colour(80, 50, 85, 55, card), 0);
  // Two pictures of 36 pixels on the whole screen: cards 2 to 4, which were given no place, are
  // not drawn in the corner at (0, 0).
  EXPECT_EQ(rig.count_colour(0, 0, 319, 199, card), 72);
}

}  // namespace
}  // namespace vortan::game::testing
