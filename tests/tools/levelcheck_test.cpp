// The level checker: each rule against a small broken level, and every
// shipped level against all of them.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "levelcheck/check_level.hpp"
#include "levelcheck/level_records.hpp"
#include "tests/support/files.hpp"

namespace vortan::levels {
namespace {

const std::filesystem::path FIXTURES = VORTAN_FIXTURES_DIR;
const std::filesystem::path DATA = VORTAN_SOURCE_DATADIR;

std::string listing(const LevelReport& report) {
  std::string text;
  for (const Problem& p : report.problems) text += "  [" + p.where + "] " + p.message + "\n";
  return text.empty() ? "  (no problems)\n" : text;
}

TEST(LevelcheckTest, TheBaseOfTheBrokenFixturesIsAGoodLevel) {
  const LevelReport report = check_level_file(FIXTURES / "good_level", DATA);
  EXPECT_TRUE(report.loaded);
  EXPECT_TRUE(report.problems.empty()) << listing(report);
}

struct BrokenLevel {
  const char* fixture;
  int record;              // the record the finding names; 0 for the level as a whole
  const char* message;     // a part of the finding's text
  bool every_hit = false;  // checked with every hit of the shots counted
};

CheckOptions options_for(bool every_hit) {
  CheckOptions options;
  options.count_every_hit = every_hit;
  return options;
}

void PrintTo(const BrokenLevel& b, std::ostream* os) { *os << b.fixture; }

class BrokenLevelTest : public ::testing::TestWithParam<BrokenLevel> {};

TEST_P(BrokenLevelTest, IsRefusedNamingTheRecord) {
  const BrokenLevel& b = GetParam();
  const LevelReport report = check_level_file(FIXTURES / b.fixture, DATA, options_for(b.every_hit));
  bool found = false;
  for (const Problem& p : report.problems) {
    const std::string text = p.where + ": " + p.message;
    const bool right_record =
        b.record == 0 ? p.record == 0 : text.find("record " + std::to_string(b.record) + ",") != std::string::npos;
    found = found || (right_record && p.message.find(b.message) != std::string::npos);
  }
  EXPECT_TRUE(found) << "expected record " << b.record << " with \"" << b.message << "\", got:\n" << listing(report);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenLevelTest,
    ::testing::Values(
        // Table bounds and the loader's own refusals, with the record.
        BrokenLevel{"seven_cards", 14, "The level has more than 6 access cards"},
        BrokenLevel{"six_field_links", 9, "A terminal switches more than 5 force fields"},
        BrokenLevel{"start_outside", 11, "is outside x 0 to 312, y 11 to 191"},
        BrokenLevel{"exit_off_screen", 10, "Illegal function call"},
        BrokenLevel{"record_cut_short", 10, "Input past end of file"},
        // The checker's own rules.
        BrokenLevel{"no_start", 0, "no player start"}, BrokenLevel{"no_exit", 0, "no exit pass"},
        BrokenLevel{"start_facing_zero", 11, "starts facing 0"},
        BrokenLevel{"terminal_needs_absent_card", 9, "needs access card 2, and the level has cards 1 to 1"},
        BrokenLevel{"terminal_links_missing_field", 9, "switches force field 3, which the level does not have"},
        BrokenLevel{"terminal_links_missing_cannon", 9, "switches laser cannon 4, which the level does not have"},
        BrokenLevel{"terminal_links_missing_quad", 9, "switches quad cannon 2, which the level does not have"},
        BrokenLevel{"field_on_two", 7, "starts with on = 2"},
        BrokenLevel{"field_over_wall", 7, "switching the field off erases"},
        BrokenLevel{"cannon_facing_its_axis", 8, "faces down but travels down"},
        // Never drawn, it drifts right along the bottom row: a box it erases
        // once lay wholly right of the screen.
        BrokenLevel{"cannon_facing_left_travels_right", 2, "faces left but travels right"},
        BrokenLevel{"cannon_heads_away_from_track_end", 8, "never reaches a track end"},
        BrokenLevel{"cannon_track_off_screen", 8, "the game stops: Illegal function call"},
        BrokenLevel{"cannon_track_through_wall", 8, "it erases wall at (160, 30)"},
        BrokenLevel{"quad_waypoints_off_line", 8, "waypoints 1 and 2 are not in one row or column"},
        BrokenLevel{"quad_first_direction_wrong", 8, "starts travelling left but waypoint 2 lies right"},
        BrokenLevel{"quad_shot_off_screen", 8, "downward shot would start off the screen"},
        BrokenLevel{"quad_without_lower_record", 0, "quad cannon 1 has no record"},
        BrokenLevel{"quad_crosses_cannon", 9, "crosses the path of quad cannon 1"},
        BrokenLevel{"xor_makes_wall_colour", 9, "XOR makes colour 32, which blocks the player like a wall"},
        BrokenLevel{"card_over_terminal", 9, "XOR makes colour 5, which starts a terminal"},
        BrokenLevel{"card_over_start", 11, "card 1 and the player share the pixel"},
        BrokenLevel{"card_in_a_corner", 8, "the card cannot be taken"},
        // Level 1 broken seven ways: what the player needs.
        BrokenLevel{"level1_without_exit", 0, "no exit pass"},
        BrokenLevel{"level1_terminal_needs_absent_card", 51, "needs access card 2, and the level has cards 1 to 1"},
        BrokenLevel{"level1_exit_walled_in", 52, "the player can never reach the exit"},
        BrokenLevel{"level1_card_boxed_in", 50, "the player can never take this card"},
        BrokenLevel{"level1_terminal_behind_its_field", 51, "the player can never reach this terminal"},
        BrokenLevel{"level1_door_field_never_switched", 52, "the player can never reach the exit"},
        BrokenLevel{"level1_second_door_field", 53, "the player can never reach the exit"},
        // A quad stopped in the only corridor, by a terminal on the far side:
        // after a death the start's room has no way out.
        BrokenLevel{"soft_lock_after_a_death", 13,
                    "after card 1, terminal 1 (stopping quad cannon 1 at (120, 95)) and a death, the exit can no "
                    "longer be reached"},
        // Stops the old search missed. A quad that closes a door on a short
        // stretch of a long round, stopped from the far side: every stop of
        // its way is tried, not a few spread along it.
        BrokenLevel{"soft_lock_on_a_short_stretch", 9,
                    "after card 1, terminal 1 (stopping quad cannon 1 at (208, 95)) and a death, the exit can no "
                    "longer be reached"},
        // A quad stopped while its room lies behind a closed field, by a
        // terminal that seals itself off: where it stands shows only once the
        // other terminal opens the field (and seals the first one's way).
        BrokenLevel{"soft_lock_behind_a_closed_field", 26,
                    "after card 1, terminal 1 (stopping quad cannon 1 at (227, 147)) and a death, the exit can no "
                    "longer be reached"},
        // The first edition of level 25, as players met it.
        BrokenLevel{
            "level25_first_edition", 129,
            "after card 1, terminal 1, card 3, terminal 3 (stopping quad cannon 1 at (33, 167), quad cannon 2 at (161, "
            "23)) and a death, the exit can no longer be reached"},
        // Shots and the lines of the level.
        BrokenLevel{"quad_shot_starts_on_wall", 10, "its leftward shot starts on the wall of record 5 at (160, 52)"},
        BrokenLevel{"quad_shot_crosses_field", 10, "its rightward shot flies through force field 1 at (160, 102)"},
        // A card in the way stops the shot only until the player takes it.
        BrokenLevel{"quad_shot_crosses_field_behind_a_card", 10,
                    "its rightward shot flies through force field 1 at (160, 102)"},
        // A quad's downward shot starts on the only terminal that opens the
        // exit's way: each one wears its top rows away.
        BrokenLevel{"quad_shot_over_exit_terminal", 10,
                    "its downward shot starts on terminal 1 at (100, 40): each shot erases its pixels for good; it "
                    "does so fired from (98, 34) to (101, 34)"},
        // The sixth card is not drawn again every pass: a shot started on it
        // wears it away.
        BrokenLevel{"quad_shot_over_the_sixth_card", 15, "its downward shot starts on card 6 at (70, 136)"},
        // A patrolling cannon the terminal stops: stopped at the end of its
        // track, its box (a pixel wider than its erase box) covers the wall.
        BrokenLevel{"stopped_cannon_box_over_wall", 10,
                    "stopped by a terminal, its guard box covers wall at (160, 12), stopped at (149, 12)"},
        // Damage, every hit counted. The card lies beyond a corridor whose
        // floor is a row of cannons firing up, every place of it also in the
        // line of the two quads at its ends.
        BrokenLevel{"corridor_under_fire", 29, "no walk the player is sure to survive takes this card", true},
        // A corridor under two rows of patrolling cannons, the gaps of one
        // row under the other's: no calm place in it, no moment to set off
        // that spares him.
        BrokenLevel{"moving_cannon_corridor_deadly", 21, "no walk the player is sure to survive takes this card", true},

        // Deaths. The terminal opens the exit and shuts its own room behind
        // the cannon it stops, and nothing in the room can kill the player:
        // he can never start again outside.
        BrokenLevel{"sealed_room", 13, "the player can never reach the exit alive"},
        // The room holds the exit and a field: a death there (walking into
        // the field) starts him again outside, shut out for good.
        BrokenLevel{"sealed_with_the_exit_and_a_field", 14,
                    "after card 1, terminal 1 (stopping cannon 1 at (37, 61)) and a death, the exit can no longer be "
                    "reached (the player is back at the start)"}));

// The near twins of the broken levels, each one step on the sound side.
class SoundLevelTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SoundLevelTest, IsAccepted) {
  const LevelReport report = check_level_file(FIXTURES / GetParam(), DATA);
  EXPECT_TRUE(report.loaded);
  EXPECT_TRUE(report.problems.empty()) << listing(report);
}

INSTANTIATE_TEST_SUITE_P(Twins, SoundLevelTest,
                         ::testing::Values(
                             // The quad four pixels higher: its shot ends above the terminal.
                             "quad_shot_above_exit_terminal",
                             // The same card first in the file: the refresh draws it again at once.
                             "quad_shot_over_the_first_card",
                             // The same cannon with no terminal to stop it: it never gets a box.
                             "unswitched_cannon_by_a_wall",
                             // Four cannons of the floor give way to shelters out of every line of fire,
                             // where health comes back.
                             "corridor_with_shelters",
                             // A field in the shut room: walking into it kills, and the start is outside.
                             "sealed_room_with_a_field",
                             // The room shut holds the exit, and nothing in it can kill him: no death takes
                             // him out of it.
                             "sealed_with_the_exit"));

// Levels proved with every hit of the shots counted (and accepted by
// default too): twins of the broken ones, and levels written from the
// rules alone.
class ProvedLevelTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ProvedLevelTest, IsAcceptedEveryHitCounted) {
  for (const bool every_hit : {false, true}) {
    const LevelReport report = check_level_file(FIXTURES / GetParam(), DATA, options_for(every_hit));
    EXPECT_TRUE(report.loaded);
    EXPECT_TRUE(report.problems.empty()) << (every_hit ? "every hit counted:\n" : "") << listing(report);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryHit, ProvedLevelTest,
                         ::testing::Values(
                             // One cannon patrols the corridor: waiting in the room before it for
                             // the moment he likes, the player meets it once on the way.
                             "moving_cannon_corridor_timed",
                             // Started inside that corridor: he walks out to the room to wait.
                             "moving_cannon_corridor_no_rest", "good_level", "sealed_room_with_a_field",
                             "sealed_with_the_exit",
                             // Written as a player would: a quad shuttling above a card, a field door
                             // to the exit; and a door half in the line of a cannon firing up.
                             "fresh_quad_garden", "fresh_guarded_door"));

// Where another hazard's shot may be drawn on a shot's way, it may stop the
// shot: no shot there is sure to hit, so the quads' lines across the
// cannons' prove no death by default; every hit counted, no walk through is
// sure.
TEST(LevelcheckTest, CrossingShotsMakeNoShotSure) {
  const LevelReport sure_fire = check_level_file(FIXTURES / "corridor_under_fire", DATA);
  for (const Problem& p : sure_fire.problems)
    EXPECT_EQ(p.message.find("can never take this card alive"), std::string::npos) << listing(sure_fire);
  const LevelReport every_hit = check_level_file(FIXTURES / "corridor_under_fire", DATA, options_for(true));
  EXPECT_FALSE(every_hit.problems.empty());
}

TEST(LevelcheckTest, AMissingFileIsAProblem) {
  const LevelReport report = check_level_file(FIXTURES / "no_such_level", DATA);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].message, "File not found");
}

// Numbers of any size a level file holds are judged as numbers, never
// converted to an int beyond its range first.
TEST(LevelcheckTest, NumbersBeyondAnIntAreNamedAndCountedAsTheGameDoes) {
  const auto of_kind = [](float kind) {
    LevelRecord record;
    record.kind = kind;
    return record_object_name(record);
  };
  EXPECT_EQ(of_kind(99), "record of kind 99");
  EXPECT_EQ(of_kind(1e30f), "record of kind 1000000015047466219876688855040");
  EXPECT_EQ(of_kind(-2.5f), "record of kind -2.5");
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<float, int>> counts = {{-inf, 0}, {-1e30f, 0}, {-3, 0}, {0, 0}, {0.5f, 0},  {nan, 0},
                                                     {1, 1},    {2.5f, 2},   {8, 8},  {9, 8}, {1e30f, 8}, {inf, 8}};
  for (const auto& [count, followed] : counts) EXPECT_EQ(followed_links(count, 8), followed) << count;
  // A terminal whose cannon count is -3 or -1e30, beside a standing cannon
  // it might switch: read as the game reads it (no placeholder after a
  // negative count), a sound level either way.
  const std::string good = test_support::read_file(FIXTURES / "good_level");
  const auto with_terminal = [&](const std::string& count) {
    std::string level = good;
    level.insert(level.find("20,1,"), "1,1,140,50,140,50,0,4\r\n6,1,1,100,140,0,0," + count + ",0,0\r\n");
    return listing(check_level_text(level, DATA));
  };
  EXPECT_EQ(with_terminal("-3"), "  (no problems)\n");
  EXPECT_EQ(with_terminal("-1e30"), "  (no problems)\n");
}

// A still cannon a terminal starts: one whose travel leaves the screen has
// its guard box partly off it, which the proof leaves off the screen as the
// game draws it, and is named; its twin patrolling on the screen is sound.
TEST(LevelcheckTest, ACannonStartedOffTheScreenIsNamedAndItsBoxKeptOnIt) {
  const std::string good = test_support::read_file(FIXTURES / "good_level");
  const auto with_cannon = [&](const std::string& cannon) {
    std::string level = good;
    level.insert(level.find("20,1,"), cannon + "\r\n6,1,1,100,140,0,0,1,1,0,0\r\n");
    const LevelReport report = check_level_text(level, DATA);
    EXPECT_TRUE(report.loaded);
    return listing(report);
  };
  EXPECT_NE(with_cannon("1,1,200,40,200,40,0,1").find("it runs on until it leaves the screen"), std::string::npos);
  EXPECT_EQ(with_cannon("4,1,200,40,200,80,0,2"), "  (no problems)\n");
}

class ShippedLevelTest : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevelTest, PassesTheChecker) {
  const LevelReport report = check_level_file(DATA / "levels" / ("level" + std::to_string(GetParam())), DATA);
  EXPECT_TRUE(report.loaded);
  EXPECT_TRUE(report.problems.empty()) << listing(report);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::Range(1, 35));

}  // namespace
}  // namespace vortan::levels
