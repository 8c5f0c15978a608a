// The editor's level model: every shipped level read and written back is the
// same file, each kind's fields land where the format puts them, and the
// level the editor writes is one the game's loader takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "editor/level_model.hpp"
#include "game/assets/level_loader.hpp"
#include "tests/game/game_rig.hpp"

namespace vortan::editor {
namespace {

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(EditorLevelModel, EveryShippedLevelSavesBackByteForByte) {
  int levels = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(VORTAN_SOURCE_DATADIR) / "levels")) {
    const std::string text = file_text(entry.path());
    const Level level = read_level(text, entry.path().filename().string());
    EXPECT_FALSE(level.records.empty()) << entry.path();
    EXPECT_EQ(write_level(level), text) << entry.path();
    EXPECT_EQ(level_text_problem(text), "") << entry.path();
    ++levels;
  }
  EXPECT_EQ(levels, 34);
}

TEST(EditorLevelModel, EachKindReadsItsFieldsInOrder) {
  // Records spread over lines and sharing them, as the format allows; a
  // terminal with no fields (placeholder 9), two cannons and no quads.
  const std::string text =
      "0,1,0,11,\r\n319,11,7,1,10,20,10,40,0,2\r\n3,0,50,60,90,60,1,4\r\n5,1,30,40,7\r\n"
      "13,1,1,100,120,0,9,2,1,2,0,0\r\n10,1,2,2,10,20,30,20,1,4\r\n12,1,200,100\r\n8,1\r\n"
      "20,1,32,43,4\r\n0,5,0,0,0,0\r\n";
  const Level level = read_level(text, "test");
  ASSERT_EQ(level.records.size(), 9u);
  EXPECT_EQ(std::get<Wall>(level.records[0].object), (Wall{{0, 11}, {319, 11}}));
  EXPECT_EQ(std::get<Field>(level.records[1].object), (Field{{10, 20}, {10, 40}, 0, 2}));
  EXPECT_EQ(std::get<Cannon>(level.records[2].object), (Cannon{3, {50, 60}, {90, 60}, 1, 4}));
  EXPECT_EQ(level.records[2].group, 0);
  EXPECT_EQ(std::get<Card>(level.records[3].object), (Card{{30, 40}, 7}));
  EXPECT_EQ(std::get<Terminal>(level.records[4].object),
            (Terminal{false, 1, {100, 120}, Links{{}, 9}, Links{{1, 2}, 0}, Links{{}, 0}}));
  EXPECT_EQ(std::get<Quad>(level.records[5].object), (Quad{2, {{10, 20}, {30, 20}}, 1, 4}));
  EXPECT_EQ(std::get<ExitPass>(level.records[6].object), (ExitPass{{200, 100}}));
  EXPECT_EQ(std::get<OtherKind>(level.records[7].object), (OtherKind{8}));
  EXPECT_EQ(std::get<Start>(level.records[8].object), (Start{{32, 43}, 4}));
  EXPECT_TRUE(level.end_mark);
  EXPECT_EQ(level.end_group, 5);
  // Written back one record a line; read again it is the same level.
  const std::string written = write_level(level);
  EXPECT_EQ(written.substr(0, 32), "0,1,0,11,319,11\r\n7,1,10,20,10,40");
  EXPECT_NE(written.find("\r\n13,1,1,100,120,0,9,2,1,2,0,0\r\n"), std::string::npos);
  EXPECT_EQ(read_level(written, "written"), level);
}

TEST(EditorLevelModel, AFileWithoutEndMarkAndRealNumbersKeepsThem) {
  const Level level = read_level("0,1,0,11,319.5,11\r\n20,1,32,43,4\r\n", "test");
  EXPECT_FALSE(level.end_mark);
  EXPECT_EQ(std::get<Wall>(level.records[0].object).b.x, 319.5);
  EXPECT_EQ(write_level(level), "0,1,0,11,319.5,11\r\n20,1,32,43,4\r\n");
}

// Only a file whose items before the end mark are all numbers is a level:
// the game's reader takes words and binary bytes as zeros, and the editor
// would write a level of zeros over them. What follows the end mark is the
// player's own (notes, spare records) and is kept as it was.
TEST(EditorLevelModel, OnlyNumbersBeforeTheEndMarkMakeALevel) {
  const std::pair<std::string, std::string> cases[] = {
      {"0,1,0,11,319,11\r\n20,1,32,43,4\r\n0,0,0,0,0,0\r\n", ""},
      {"0,1,0,11,319.5,11\r\n20,1,+32,4.3e1,4\r\n", ""},  // no end mark: all of it
      {"7,1,&H10,20,10,40,0,1\r\n0,0,0,0,0,0\r\n\x1A"
       "anything",
       ""},
      {"", ""},
      {"0,0,0,0,0,0\r\nmy notes: a door at the top\r\n5,1,100,100,1\r\n", ""},
      {"0,1,0,11,319,11\r\nVORTAN LEVEL PACK\r\n", "Not a level: line 2 holds \"VORTAN\", not a number"},
      {"0,1,0,11,1x9,11\r\n0,0,0,0,0,0\r\n", "Not a level: line 1 holds \"1x9\", not a number"},
      {std::string("0,1,0,\0\x91,3,4\r\n", 14), "Not a level: line 1 holds bytes that are not text"},
      {"0,1,0,11,319,11\r\n5,1,e,1,1\r\n0,0,0,0,0,0\r\n", "Not a level: line 2 holds \"e\", not a number"},
  };
  for (const auto& [text, problem] : cases) EXPECT_EQ(level_text_problem(text), problem) << text;
}

TEST(EditorLevelModel, WhatFollowsTheEndMarkIsWrittenBackAsItWas) {
  const std::string tail = "my notes\r\n5,1,100,100,1\r\n";
  Level level = read_level("0,1,0,11,319,11\r\n0,3,0,0,0,0\r\n" + tail, "test");
  EXPECT_EQ(level.tail, tail);
  level.records.push_back(LevelRecord{1, ExitPass{{40, 50}}});
  EXPECT_EQ(write_level(level), "0,1,0,11,319,11\r\n12,1,40,50\r\n0,3,0,0,0,0\r\n" + tail);
}

// A count of links or waypoints reads as many as the game's loop does (2.7:
// two), and one beyond what the file holds reads to its end, where the
// reading is refused, as the game's is.
TEST(EditorLevelModel, ACountReadsTheItemsTheGameReads) {
  const Level level = read_level("13,1,1,100,120,0,9,2.7,1,2,0,0\r\n10,1,2,2.7,10,20,30,20,1,4\r\n", "test");
  ASSERT_EQ(level.records.size(), 2u);
  EXPECT_EQ(std::get<Terminal>(level.records[0].object),
            (Terminal{false, 1, {100, 120}, Links{{}, 9}, Links{{1, 2}, 0}, Links{{}, 0}}));
  EXPECT_EQ(std::get<Quad>(level.records[1].object), (Quad{2, {{10, 20}, {30, 20}}, 1, 4}));
  for (const char* count : {"1e30", "9e18", "1e999"}) {
    EXPECT_THROW(read_level(std::string("13,1,1,100,120,0,9,") + count + ",1,2,0,0\r\n", "test"), ServiceError)
        << count;
  }
}

// A direction read from a file is any number: only 1 to below 5 name one.
TEST(EditorLevelModel, ADirectionOfAnySizeNamesOneOrNone) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<double, int>> directions = {
      {1, DIR_UP}, {2.5, DIR_DOWN}, {4, DIR_RIGHT}, {4.99, DIR_RIGHT}, {5, 0},   {0.99, 0},
      {0, 0},      {-1, 0},         {1e30, 0},      {-1e30, 0},        {inf, 0}, {nan, 0}};
  for (const auto& [dir, code] : directions) EXPECT_EQ(direction_code(dir), code) << dir;
}

TEST(EditorLevelModel, ANumberIsWrittenInTheFewestDigitsThatReadBack) {
  const std::pair<double, const char*> cases[] = {
      {319.5, "319.5"}, {0.1, "0.1"}, {-12.25, "-12.25"}, {1.0 / 3.0, "0.3333333333333333"}, {40, "40"}, {-7, "-7"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(number_text(value), text) << value;
  for (const double value : {2.0 / 3.0, 1e-7, 123456.789, 0.1 + 0.2}) {
    EXPECT_EQ(std::strtod(number_text(value).c_str(), nullptr), value) << number_text(value);
  }
}

// A number too large for a double reads as infinite: written back, it reads
// so again (the game's reader takes "inf" as 0), and the largest finite one
// keeps its digits.
TEST(EditorLevelModel, ANumberBeyondADoubleSavesBackAsItReads) {
  for (const char* far : {"1E+999", "-3271E+3067", "1.7976931348623157E+308"}) {
    const Level level = read_level(std::string("20,1,") + far + ",43,4\r\n", "test");
    const std::string written = write_level(level);
    EXPECT_EQ(read_level(written, "test"), level) << written;
    EXPECT_EQ(written.find("inf"), std::string::npos) << written;
  }
  EXPECT_EQ(number_text(std::numeric_limits<double>::max()), "1.7976931348623157e+308");
}

TEST(EditorLevelModel, ARecordCutShortIsRefused) { EXPECT_THROW(read_level("0,1,0,11,319\r\n", "test"), ServiceError); }

TEST(EditorLevelModel, TheGameLoadsTheLevelTheEditorWrites) {
  Level level;
  level.records = {
      {1, Wall{{0, 11}, {319, 11}}},
      {1, Field{{100, 50}, {100, 80}, 0, 1}},
      {1, Cannon{2, {200, 30}, {200, 150}, 1, 2}},
      {1, Card{{40, 40}, 1}},
      {1, Terminal{true, 1, {150, 100}, Links{{1}, 0}, Links{{1}, 0}, Links{{}, 0}}},
      {1, Quad{1, {{60, 120}, {120, 120}}, 0, 4}},
      {1, ExitPass{{280, 170}}},
      {1, Start{{20, 180}, 4}},
  };
  game::testing::GameRig rig({.pictures = game::testing::Pictures::SHIPPED});
  rig.put("levels/level9", write_level(level));
  game::load_level(rig.game(), 9);
  const game::GameState& st = rig.state();
  EXPECT_EQ(st.force_field_count, 1);
  EXPECT_EQ(st.cannon_count, 1);
  EXPECT_EQ(st.terminal_count, 1);
  EXPECT_EQ(st.quad_count, 1);
  EXPECT_EQ(st.player_x, 20);
  EXPECT_EQ(st.player_y, 180);
  EXPECT_EQ(rig.pixel(100, 60), 50);  // the field, switched on
  EXPECT_EQ(rig.pixel(160, 11), 32);  // the wall
}

}  // namespace
}  // namespace vortan::editor
