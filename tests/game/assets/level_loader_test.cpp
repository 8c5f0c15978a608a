// The level loader: every record kind, the reading rules and the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "game/assets/level_loader.hpp"
#include "game/assets/level_reader.hpp"
#include "game/player/movement.hpp"
#include "tests/game/game_rig.hpp"

namespace vortan::game::testing {
namespace {

constexpr int LEVEL = 9;

// Every field of a table entry, for comparing whole entries.
auto fields(const Cannon& c) {
  return std::tie(c.x, c.y, c.moving, c.shot_live, c.move_dir, c.track_x1, c.track_x2, c.track_y1, c.track_y2, c.facing,
                  c.shot_x, c.shot_y, c.shot_dir);
}
auto fields(const ForceField& f) { return std::tie(f.x1, f.x2, f.y1, f.y2, f.on); }
auto fields(const Terminal& t) { return std::tie(t.x, t.y, t.card, t.width, t.height); }
auto fields(const QuadCannon& q) { return std::tie(q.x, q.y, q.next_wp, q.moving, q.move_dir, q.wp_count); }

class GameCoreLevelLoader : public ::testing::Test {
 protected:
  explicit GameCoreLevelLoader(RigOptions options = {.pictures = Pictures::SHIPPED}) : rig(options) {}

  void load(const std::string& fixture) {
    rig.install_level(fixture, LEVEL);
    load_level(rig.game(), LEVEL);
  }

  // The image drawn in XOR on black floor: every pixel of its rectangle shows it.
  void expect_image_at(Sprite sprite, int x, int y) {
    const SpriteImage& image = rig.state().sprite(sprite);
    ASSERT_GT(image.width, 0);
    for (int row = 0; row < image.height; ++row) {
      for (int column = 0; column < image.width; ++column) {
        ASSERT_EQ(rig.pixel(x + column, y + row), image.pixels[static_cast<std::size_t>(row * image.width + column)])
            << "image " << static_cast<int>(sprite) << " at " << column << "," << row;
      }
    }
  }

  GameRig rig;
};

TEST_F(GameCoreLevelLoader, EveryKindFillsItsTable) {
  load("every_kind.lvl");
  const GameState& st = rig.state();
  EXPECT_EQ(st.cannon_count, 4);
  EXPECT_EQ(st.force_field_count, 3);
  EXPECT_EQ(st.terminal_count, 2);
  EXPECT_EQ(st.quad_count, 2);

  // The far end of the track; the track starts where the cannon stands, and
  // no shot is in flight.
  struct CannonRow {
    std::int16_t x, y, end_x, end_y, move_dir, moving, facing;
  };
  const CannonRow cannons[] = {{60, 150, 100, 150, 4, 1, 1},
                               {150, 20, 200, 20, 3, 0, 2},
                               {300, 60, 300, 120, 2, 1, 3},
                               {5, 60, 5, 120, 1, 0, 4}};
  for (int i = 1; i <= 4; ++i) {
    const CannonRow& e = cannons[i - 1];
    const Cannon expected{.x = e.x,
                          .y = e.y,
                          .moving = e.moving,
                          .move_dir = e.move_dir,
                          .track_x1 = e.x,
                          .track_x2 = e.end_x,
                          .track_y1 = e.y,
                          .track_y2 = e.end_y,
                          .facing = e.facing};
    EXPECT_EQ(fields(st.cannons[i]), fields(expected)) << i;
  }

  // Cards go by the order of their records, whatever their labels; the card
  // after the end mark is never read.
  EXPECT_EQ(st.card_x[1], 200);
  EXPECT_EQ(st.card_y[1], 100);
  EXPECT_EQ(st.card_x[2], 220);
  EXPECT_EQ(st.card_y[2], 100);
  EXPECT_EQ(st.card_x[3], 0);
  EXPECT_EQ(st.card_y[3], 0);

  const ForceField force_fields[] = {{100, 100, 60, 90, 1}, {110, 110, 60, 90, 0}, {120, 120, 60, 90, 2}};
  for (int f = 1; f <= 3; ++f) EXPECT_EQ(fields(st.force_fields[f]), fields(force_fields[f - 1])) << f;

  // Terminal 1 is the tall one, terminal 2 the small one.
  EXPECT_EQ(fields(st.terminals[1]), fields(Terminal{.x = 250, .y = 150, .card = 1, .width = 4, .height = 8}));
  EXPECT_EQ(st.term_field_count[1], 2);
  EXPECT_EQ(st.term_field_link[1][1], 1);
  EXPECT_EQ(st.term_field_link[1][2], 3);
  EXPECT_EQ(st.term_cannon_count[1], 0);
  EXPECT_EQ(st.term_quad_count[1], 1);
  EXPECT_EQ(st.term_quad_link[1][1], 2);
  EXPECT_EQ(fields(st.terminals[2]), fields(Terminal{.x = 270, .y = 150, .card = 2, .width = 4, .height = 4}));
  EXPECT_EQ(st.term_field_count[2], 0);
  EXPECT_EQ(st.term_cannon_count[2], 2);
  EXPECT_EQ(st.term_cannon_link[2][1], 1);
  EXPECT_EQ(st.term_cannon_link[2][2], 2);
  EXPECT_EQ(st.term_quad_count[2], 0);

  // Each quad heads for its waypoint 2.
  EXPECT_EQ(fields(st.quad_cannons[1]),
            fields(QuadCannon{.x = 160, .y = 170, .next_wp = 2, .moving = 1, .move_dir = 1, .wp_count = 3}));
  EXPECT_EQ(st.quad_wp_x[1][2], 160);
  EXPECT_EQ(st.quad_wp_y[1][2], 150);
  EXPECT_EQ(st.quad_wp_x[1][3], 180);
  EXPECT_EQ(st.quad_wp_y[1][3], 150);
  EXPECT_EQ(fields(st.quad_cannons[2]),
            fields(QuadCannon{.x = 230, .y = 40, .next_wp = 2, .moving = 0, .move_dir = 0, .wp_count = 1}));

  // The player stands on the start.
  EXPECT_EQ(std::tie(st.player_x, st.player_y, st.player_dir, st.start_x, st.start_y, st.start_dir),
            std::make_tuple(20.0f, 180.0f, 4.0f, 20.0f, 180.0f, 4.0f));
}

TEST_F(GameCoreLevelLoader, EveryKindIsDrawnInItsColours) {
  load("every_kind.lvl");
  for (int x = 0; x < 320; ++x) ASSERT_EQ(rig.pixel(x, 10), COLOUR_BORDER) << x;
  EXPECT_EQ(rig.pixel(80, 40), COLOUR_WALL);
  EXPECT_EQ(rig.pixel(40, 70), COLOUR_WALL);
  // Only a field that starts with on = 1 is drawn.
  EXPECT_EQ(rig.pixel(100, 75), COLOUR_FORCE_FIELD);
  EXPECT_EQ(rig.pixel(110, 75), 0);
  EXPECT_EQ(rig.pixel(120, 75), 0);

  expect_image_at(Sprite::LUP, 60, 150);
  expect_image_at(Sprite::LLT, 300, 60);
  expect_image_at(Sprite::CB, 200, 100);
  expect_image_at(Sprite::CB, 220, 100);
  expect_image_at(Sprite::CBI1, 250, 150);
  expect_image_at(Sprite::MC, 270, 150);
  expect_image_at(Sprite::QUAD, 160, 170);
  expect_image_at(Sprite::PASS, 290, 180);
  expect_image_at(Sprite::RT1, 20, 180);
  EXPECT_EQ(rig.count_lit(10, 11, 15, 15), 0);  // the card after the end mark

  // Standing hazards get guard boxes chosen by their travel direction: cannon
  // 2 travels left (a 12x8 box), cannon 4 up (8x11), quad 2 a 6x6 box.
  for (int x = 150; x <= 161; ++x) {
    EXPECT_EQ(rig.pixel(x, 20), COLOUR_GUARD_BOX) << x;
    EXPECT_EQ(rig.pixel(x, 27), COLOUR_GUARD_BOX) << x;
  }
  for (int y = 60; y <= 70; ++y) {
    EXPECT_EQ(rig.pixel(5, y), COLOUR_GUARD_BOX) << y;
    EXPECT_EQ(rig.pixel(12, y), COLOUR_GUARD_BOX) << y;
  }
  EXPECT_EQ(rig.pixel(13, 65), 0);
  EXPECT_EQ(rig.pixel(235, 42), COLOUR_GUARD_BOX);
  EXPECT_EQ(rig.pixel(232, 45), COLOUR_GUARD_BOX);
  // Moving hazards have none.
  EXPECT_EQ(rig.count_lit(160, 176, 166, 176), 0);
}

// Each standing hazard sounds its sweep when the sound is on: 7 pairs for a
// cannon, 9 for a quad, in the order of the tables.
class GameCoreLevelLoaderWithSound : public GameCoreLevelLoader {
 protected:
  GameCoreLevelLoaderWithSound() : GameCoreLevelLoader({.sound_on = true, .pictures = Pictures::SHIPPED}) {}
};

TEST_F(GameCoreLevelLoaderWithSound, StandingHazardsSoundTheirSweeps) {
  load("every_kind.lvl");
  std::vector<std::pair<double, double>> expected;  // frequency, ticks
  for (int cannon = 0; cannon < 2; ++cannon) {
    for (int f = 600; f >= 300; f -= 50) {
      expected.push_back({f, 0.5});
      expected.push_back({f + 100, 0.5});
    }
  }
  for (int f = 100; f <= 500; f += 50) {
    expected.push_back({f, 0.1});
    expected.push_back({1100 - f, 0.1});
  }
  const auto tones = rig.tones();
  ASSERT_EQ(tones.size(), expected.size());
  for (std::size_t i = 0; i < tones.size(); ++i) {
    EXPECT_EQ(tones[i].frequency, expected[i].first) << i;
    EXPECT_NEAR(tones[i].ticks, expected[i].second, 1e-6) << i;
  }
}

TEST_F(GameCoreLevelLoader, LevelOfOnlyAStartDrawsOnlyTheBorder) {
  load("empty.lvl");
  EXPECT_EQ(rig.count_lit(0, 0, 319, 199), 320);
  EXPECT_EQ(rig.state().player_x, 100);
  EXPECT_EQ(rig.state().player_y, 100);
  EXPECT_EQ(rig.state().cannon_count, 0);
}

// Without a start record the player would stay where it was: at (0, 0) in
// the status band for a first level, where the edge tests never stop it.
TEST_F(GameCoreLevelLoader, LevelWithoutAStartIsRefusedNamingTheFile) {
  rig.install_level("no_start.lvl", LEVEL);
  const ServiceError error = failure_of([&] { load_level(rig.game(), LEVEL); });
  EXPECT_EQ(error.text(), "The level has no player start record (kind 20)") << "a level without a start was loaded";
  EXPECT_EQ(error.detail(), "levels\\level9");
}

// A later level without a start keeps the player where he stood.
TEST_F(GameCoreLevelLoader, LevelWithoutAStartKeepsAPlayerWhoHasAPlace) {
  rig.install_level("no_start.lvl", LEVEL);
  GameState& st = rig.state();
  st.player_x = 150;
  st.player_y = 60;
  st.player_dir = DIR_LEFT;
  EXPECT_NO_THROW(load_level(rig.game(), LEVEL));
  EXPECT_EQ(st.player_x, 150);
  EXPECT_EQ(st.player_y, 60);
  EXPECT_EQ(st.player_dir, DIR_LEFT);
}

// Half a pixel off the grid in a walled room the player plays, and his
// steps stop at its walls.
TEST_F(GameCoreLevelLoader, StartOffTheGridInAClosedRoomPlays) {
  load("start_fraction_in_room.lvl");
  GameState& st = rig.state();
  for (const int direction : {DIR_RIGHT, DIR_DOWN, DIR_LEFT, DIR_UP}) {
    for (int step = 0; step < 40; ++step) EXPECT_NO_THROW(move_player(rig.game(), direction));
  }
  EXPECT_GT(st.player_x, 90);
  EXPECT_LT(st.player_x, 112);
  EXPECT_GT(st.player_y, 90);
  EXPECT_LT(st.player_y, 112);
  EXPECT_NE(st.player_x, std::floor(st.player_x)) << "still off the grid";
}

// A quad cannon's number is a table index, rounded: 2.5 is quad 2, and the
// count is the number as read.
TEST_F(GameCoreLevelLoader, QuadNumberRoundsToItsTableEntry) {
  load("quad_number_2_5.lvl");
  const GameState& st = rig.state();
  EXPECT_EQ(st.quad_count, 2.5f);
  EXPECT_EQ(st.quad_cannons[2].x, 100);
  EXPECT_EQ(st.quad_cannons[2].y, 60);
  EXPECT_EQ(st.quad_cannons[2].wp_count, 1);
}

TEST_F(GameCoreLevelLoader, WallToZeroFiveIsDrawn) {
  load("wall_to_0_5.lvl");
  for (int y = 0; y <= 5; ++y) EXPECT_EQ(rig.pixel(0, y), COLOUR_WALL) << y;
}

// card, x, y, 0, placeholder, 2, c1, c2, 0, placeholder: the next record
// starts right after.
TEST_F(GameCoreLevelLoader, TerminalPlaceholdersAreSkipped) {
  load("terminal_placeholders.lvl");
  const GameState& st = rig.state();
  EXPECT_EQ(st.terminals[1].card, 3);
  EXPECT_EQ(st.terminals[1].x, 40);
  EXPECT_EQ(st.terminals[1].y, 50);
  EXPECT_EQ(st.term_field_count[1], 0);
  EXPECT_EQ(st.term_field_link[1][1], 0);
  EXPECT_EQ(st.term_cannon_count[1], 2);
  EXPECT_EQ(st.term_cannon_link[1][1], 4);
  EXPECT_EQ(st.term_cannon_link[1][2], 5);
  EXPECT_EQ(st.term_quad_count[1], 0);
  EXPECT_EQ(st.player_x, 60);
  EXPECT_EQ(st.player_y, 60);
  EXPECT_EQ(st.player_dir, 2);
}

// The quad index goes straight into quad_count; quad 1 keeps its zeroed
// record and, standing still, is boxed at (0, 0).
TEST_F(GameCoreLevelLoader, QuadTwoWithoutQuadOne) {
  load("quad_two_only.lvl");
  const GameState& st = rig.state();
  EXPECT_EQ(st.quad_count, 2);
  EXPECT_EQ(st.quad_cannons[1].x, 0);
  EXPECT_EQ(st.quad_cannons[1].wp_count, 0);
  EXPECT_EQ(st.quad_cannons[2].x, 100);
  EXPECT_EQ(rig.pixel(5, 5), COLOUR_GUARD_BOX);
  EXPECT_EQ(rig.pixel(0, 3), COLOUR_GUARD_BOX);
  expect_image_at(Sprite::QUAD, 100, 100);
  EXPECT_EQ(rig.pixel(105, 105), 0);
}

TEST_F(GameCoreLevelLoader, EndOfFileEndsALevelWithoutEndMark) {
  load("no_end_mark.lvl");
  EXPECT_EQ(rig.pixel(20, 20), COLOUR_WALL);
  EXPECT_EQ(rig.state().player_x, 100);
  expect_image_at(Sprite::UP1, 100, 100);
}

TEST_F(GameCoreLevelLoader, UnknownKindConsumesOnlyItsHeader) {
  load("unknown_kind.lvl");
  EXPECT_EQ(rig.state().player_x, 30);
  EXPECT_EQ(rig.state().player_y, 40);
  expect_image_at(Sprite::LT1, 30, 40);
}

TEST_F(GameCoreLevelLoader, RecordCutShortNamesTheRecord) {
  rig.install_level("cut_short.lvl", LEVEL);
  const ServiceError error = failure_of([&] { load_level(rig.game(), LEVEL); });
  EXPECT_EQ(error.text(), ERROR_PAST_END) << "a record cut short was read";
  EXPECT_NE(error.detail().find("record 2"), std::string::npos) << error.detail();
}

TEST_F(GameCoreLevelLoader, MissingFileIsFileNotFound) {
  const ServiceError error = failure_of([&] { load_level(rig.game(), 999); });
  EXPECT_EQ(error.text(), ERROR_FILE_NOT_FOUND) << "no level 999 here";
}

TEST(GameCoreLevelFileName, IsLevelAndTheDigits) {
  EXPECT_EQ(level_file_name(7), "levels\\level7");
  EXPECT_EQ(level_file_name(25), "levels\\level25");
}

// load_level does not empty the tables: that is reset_level_state's work.
TEST_F(GameCoreLevelLoader, ResetLevelStateEmptiesWhatLoadingLeaves) {
  load("every_kind.lvl");
  rig.state().card_held[3] = 1;
  rig.state().health = 40;
  rig.install_level("empty.lvl", LEVEL + 1);
  load_level(rig.game(), LEVEL + 1);
  GameState& st = rig.state();
  EXPECT_EQ(st.cannon_count, 0);
  EXPECT_EQ(st.quad_count, 0);
  EXPECT_EQ(st.cannons[1].x, 60);
  EXPECT_EQ(st.card_x[1], 200);

  reset_level_state(st);
  const GameState fresh{};
  EXPECT_EQ(st.cannons[1].x, 0);
  EXPECT_EQ(st.cannons[2].track_x2, 0);
  EXPECT_EQ(st.card_x, fresh.card_x);
  EXPECT_EQ(st.card_held, fresh.card_held);
  EXPECT_EQ(st.term_field_link, fresh.term_field_link);
  EXPECT_EQ(st.term_cannon_count, fresh.term_cannon_count);
  EXPECT_EQ(st.quad_wp_x, fresh.quad_wp_x);
  EXPECT_EQ(st.quad_cannons[1].wp_count, 0);
  EXPECT_EQ(st.terminals[1].card, 0);
  EXPECT_EQ(st.force_fields[1].on, 0);
  EXPECT_EQ(st.health, 100);
  EXPECT_EQ(st.force_field_count + st.cannon_count + st.terminal_count + st.quad_count, 0);
  // Things that belong to the run stay: the player where the start put it.
  EXPECT_EQ(st.player_x, 100);
}

TEST_F(GameCoreLevelLoader, GuardBoxFollowsTravelDirectionAndColour) {
  GameState& st = rig.state();
  st.cannons[1] = Cannon{.x = 100, .y = 100, .move_dir = DIR_DOWN};
  st.cannons[2] = Cannon{.x = 200, .y = 100, .move_dir = DIR_RIGHT};
  st.cannons[3] = Cannon{.x = 150, .y = 150, .move_dir = 0};
  st.quad_cannons[1] = QuadCannon{.x = 50, .y = 150};
  draw_guard_box(rig.game(), 1, 28, GuardBoxKind::CANNON);
  draw_guard_box(rig.game(), 2, 28, GuardBoxKind::CANNON);
  draw_guard_box(rig.game(), 3, 28, GuardBoxKind::CANNON);
  draw_guard_box(rig.game(), 1, 28, GuardBoxKind::QUAD);
  draw_guard_box(rig.game(), 1, 28, static_cast<GuardBoxKind>(3));  // no such kind
  EXPECT_EQ(rig.pixel(107, 110), 28);
  EXPECT_EQ(rig.pixel(108, 110), 0);
  EXPECT_EQ(rig.pixel(211, 107), 28);
  EXPECT_EQ(rig.pixel(211, 108), 0);
  EXPECT_EQ(rig.count_lit(150, 150, 170, 170), 0);
  EXPECT_EQ(rig.pixel(55, 155), 28);
  EXPECT_EQ(rig.count_lit(0, 11, 319, 199), 2 * (8 + 11) - 4 + 2 * (12 + 8) - 4 + 4 * 6 - 4);
  // Colour 0 takes a box away again.
  draw_guard_box(rig.game(), 1, 0, GuardBoxKind::CANNON);
  draw_guard_box(rig.game(), 2, 0, GuardBoxKind::CANNON);
  draw_guard_box(rig.game(), 1, 0, GuardBoxKind::QUAD);
  EXPECT_EQ(rig.count_lit(0, 11, 319, 199), 0);
}

// Levels that do not fit the tables are refused with a message that says
// what is wrong and names the file, the record and its line.
struct Refusal {
  const char* fixture;
  const char* text;
  int record;
};

class GameCoreLevelRefusal : public GameCoreLevelLoader, public ::testing::WithParamInterface<Refusal> {};

TEST_P(GameCoreLevelRefusal, NamesFileRecordAndFault) {
  const Refusal& r = GetParam();
  rig.install_level(std::string("refused/") + r.fixture, LEVEL);
  const ServiceError error = failure_of([&] { load_level(rig.game(), LEVEL); });
  EXPECT_NE(error.text().find(r.text), std::string::npos) << error.text();
  // One record a line in these files.
  const std::string where = "levels\\level9, record " + std::to_string(r.record) + ", line " + std::to_string(r.record);
  EXPECT_EQ(error.detail(), where) << r.fixture << " was loaded";
  // Nothing was counted past a table.
  const GameState& st = rig.state();
  EXPECT_LE(st.cannon_count, MAX_CANNONS);
  EXPECT_LE(st.force_field_count, MAX_FORCE_FIELDS);
  EXPECT_LE(st.terminal_count, MAX_TERMINALS);
  EXPECT_LE(st.quad_count, MAX_QUADS);
  // The refused file was closed: the next level loads.
  rig.install_level("empty.lvl", LEVEL + 1);
  EXPECT_NO_THROW(load_level(rig.game(), LEVEL + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Files, GameCoreLevelRefusal,
    ::testing::Values(Refusal{"too_many_cards.lvl", "more than 6 access cards", 8},
                      Refusal{"too_many_force_fields.lvl", "more than 20 force fields", 22},
                      Refusal{"too_many_cannons.lvl", "more than 20 laser cannons", 22},
                      Refusal{"too_many_terminals.lvl", "more than 10 terminals", 12},
                      Refusal{"quad_number_0.lvl", "Quad cannon number 0 is not one of 1 to 4", 2},
                      Refusal{"quad_number_5.lvl", "Quad cannon number 5 is not one of 1 to 4", 3},
                      // 4.6 rounds to 5.
                      Refusal{"quad_number_fraction.lvl", "Quad cannon number 4.6 is not one of 1 to 4", 2},
                      Refusal{"too_many_waypoints.lvl", "more than 15 waypoints", 2},
                      Refusal{"too_many_field_links.lvl", "switches more than 5 force fields", 2},
                      Refusal{"too_many_cannon_links.lvl", "switches more than 8 laser cannons", 2},
                      Refusal{"too_many_quad_links.lvl", "switches more than 5 quad cannons", 2},
                      Refusal{"field_link_outside.lvl", "links force field 21, outside 1 to 20", 2},
                      Refusal{"cannon_link_outside.lvl", "links laser cannon -1, outside 1 to 20", 2},
                      Refusal{"quad_link_outside.lvl", "links quad cannon 5, outside 1 to 4", 2},
                      Refusal{"card_number_outside.lvl", "needs access card 7, outside 1 to 6", 2},
                      Refusal{"start_right_of_playfield.lvl", "start (313, 100) is outside", 2},
                      Refusal{"start_above_playfield.lvl", "start (100, 10) is outside", 2},
                      // Half a pixel off an edge test: the player walks past the edge.
                      Refusal{"start_fraction_right.lvl", "start (311.5, 100) is not a whole pixel", 2},
                      // A room with a way out to the edge.
                      Refusal{"start_fraction_room_open.lvl", "start (100.5, 100) is not a whole pixel", 6},
                      Refusal{"start_fraction_left.lvl", "start (.5, 100) is not a whole pixel", 2},
                      Refusal{"start_fraction_up.lvl", "start (100, 11.5) is not a whole pixel", 2},
                      Refusal{"number_too_big.lvl", "40000 does not fit a 16-bit field", 2}),
    [](const ::testing::TestParamInfo<Refusal>& test_info) {
      std::string name = test_info.param.fixture;
      name = name.substr(0, name.find('.'));
      return name;
    });

}  // namespace
}  // namespace vortan::game::testing
