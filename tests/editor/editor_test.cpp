// What the editor's input does to the level, without a screen: quad paths
// on the snap grid, terminals that follow the objects they switch when one
// is deleted, one start and one exit, undo and redo.
#include <gtest/gtest.h>

#include <tuple>

#include "editor/editor.hpp"
#include "editor/editor_screen.hpp"

namespace vortan::editor {
namespace {

void click(Editor& e, double x, double y) {
  pointer_down(e, {x, y});
  pointer_up(e, {x, y});
}

void drag(Editor& e, Point from, Point to) {
  pointer_down(e, from);
  pointer_move(e, to);
  pointer_up(e, to);
}

template <typename T>
const T& record(const Editor& e, std::size_t i) {
  return std::get<T>(e.level.records.at(i).object);
}

// A start read facing 1e30 (or 4) is described, drawn and turned without
// converting the number to an int beyond its range (clang's sanitizer
// reported it).
TEST(Editor, AStartFacingAnyNumberIsDescribedDrawnAndTurned) {
  for (const auto& [facing, name, turned] :
       {std::tuple{"4", "right", DIR_DOWN}, std::tuple{"1e30", "nowhere", DIR_UP}}) {
    Editor e;
    e.level = read_level(std::string("20,1,40,40,") + facing + "\r\n", "test");
    e.selected = 0;
    EXPECT_NE(describe(e, 0).find(name), std::string::npos) << describe(e, 0);
    EXPECT_EQ(player_picture(std::get<Start>(e.level.records[0].object).dir),
              std::string(facing) == "4" ? game::Sprite::RT1 : game::Sprite::UP1);
    turn(e);
    EXPECT_EQ(record<Start>(e, 0).dir, turned);
  }
}

TEST(Editor, AQuadPathKeepsToRowsAndColumnsOnTheGridAndTakesTheNextIndex) {
  Editor e;
  e.tool = Tool::QUAD;
  click(e, 41, 39);   // snapped to (40, 40)
  click(e, 101, 45);  // on the row of the one before
  click(e, 99, 150);  // on the column
  finish_quad(e);
  click(e, 200, 100);  // a second quad that stands
  finish_quad(e);
  ASSERT_EQ(e.level.records.size(), 2u);
  EXPECT_EQ(record<Quad>(e, 0), (Quad{1, {{40, 40}, {100, 40}, {100, 152}}, 1, DIR_RIGHT}));
  EXPECT_EQ(record<Quad>(e, 1), (Quad{2, {{200, 100}}, 0, DIR_RIGHT}));
}

TEST(Editor, DeletingWhatATerminalSwitchesTakesItOffItsListAndNumbersTheRestDown) {
  Editor e;
  e.tool = Tool::FIELD;
  drag(e, {20, 20}, {20, 60});
  drag(e, {40, 20}, {40, 60});
  drag(e, {60, 20}, {60, 60});
  e.tool = Tool::SMALL_TERMINAL;
  click(e, 100, 100);
  for (double x : {20.0, 60.0}) {
    e.linking = true;
    pointer_down(e, {x, 40});
    pointer_up(e, {x, 40});
  }
  EXPECT_EQ(record<Terminal>(e, 3).fields.numbers, (std::vector<double>{1, 3}));
  step_selected(e, 1);
  EXPECT_EQ(record<Terminal>(e, 3).card, 2);
  // Field 1 goes: the terminal switches what was field 3, now field 2.
  e.tool = Tool::SELECT;
  click(e, 20, 30);
  ASSERT_EQ(e.selected, 0);
  delete_selected(e);
  EXPECT_EQ(record<Terminal>(e, 2).fields.numbers, (std::vector<double>{2}));
  // Undone, all is as it was; redone, as after the delete.
  ASSERT_TRUE(undo(e));
  EXPECT_EQ(record<Terminal>(e, 3).fields.numbers, (std::vector<double>{1, 3}));
  ASSERT_TRUE(redo(e));
  EXPECT_EQ(record<Terminal>(e, 2).fields.numbers, (std::vector<double>{2}));
  EXPECT_FALSE(redo(e));
}

TEST(Editor, OneStartAndOneExitAndPicturesStayOnThePlayfield) {
  Editor e;
  e.tool = Tool::START;
  click(e, 20, 100);
  click(e, 400, 0);  // a second start moves the first, kept whole on the playfield
  e.tool = Tool::EXIT;
  click(e, 300, 190);
  ASSERT_EQ(e.level.records.size(), 2u);
  const Point start = record<Start>(e, 0).at;
  EXPECT_EQ(start, (Point{SCREEN_WIDTH - 8.0, PLAYFIELD_TOP}));
  const Point exit = record<ExitPass>(e, 1).at;
  EXPECT_LE(exit.x + e.sizes.exit.width, SCREEN_WIDTH);
  EXPECT_LE(exit.y + e.sizes.exit.height, SCREEN_HEIGHT);
}

TEST(Editor, ACannonFacesAcrossItsTrackAndTurnsOnlyToItsOtherSide) {
  Editor e;
  e.tool = Tool::CANNON;
  drag(e, {40, 100}, {200, 104});  // along a row: faces down by default
  EXPECT_EQ(record<Cannon>(e, 0), (Cannon{DIR_DOWN, {40, 100}, {200, 100}, 1, DIR_RIGHT}));
  turn(e);
  EXPECT_EQ(record<Cannon>(e, 0).facing, DIR_UP);
  click(e, 60, 60);  // a click: a cannon that stands, facing as set
  EXPECT_EQ(record<Cannon>(e, 1).moving, 0);
  turn(e);
  EXPECT_EQ(record<Cannon>(e, 1).facing, DIR_LEFT);
}

}  // namespace
}  // namespace vortan::editor
