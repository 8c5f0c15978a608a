// The viewer run in this process on the headless backend: the first window,
// scrolling and its bounds, ignored keys, the space bar, the full-width rows,
// and the timing of the banner and the title highlight.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "howto/howto.hpp"
#include "howto/viewer.hpp"
#include "tests/howto/text_rows.hpp"
#include "tests/support/headless_run.hpp"
#include "tests/support/input_script.hpp"

namespace vortan::howto {
namespace {

using test_support::HeadlessRun;
using test_support::key_presses;
using test_support::PrintLine;
using testing::full_row;
using testing::row_is_blank;
using testing::row_text;

// Rows 9 to 25 show lines top .. top + 16, every cell in its line's colour.
void expect_window(const HeadlessRun& run, int top) {
  for (int k = 0; k < 17; ++k) {
    const int row = 9 + k, number = top + k;
    SCOPED_TRACE("row " + std::to_string(row) + ", line " + std::to_string(number));
    EXPECT_EQ(row_text(run.machine(), row), full_row(number));
    const int colour = INSTRUCTION_LINES.at(static_cast<std::size_t>(number - 1)).colour;
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(run.machine().cell(row, column).foreground, colour) << "column " << column;
      ASSERT_EQ(run.machine().cell(row, column).background, 0) << "column " << column;
    }
  }
}

// How often the window was drawn: each drawing starts with a print at row 9.
int window_draws(const std::vector<PrintLine>& prints) {
  int draws = 0;
  for (const PrintLine& print : prints) draws += print.screen == 'T' && print.row == 9 && print.column == 1;
  return draws;
}

TEST(HowtoViewer, FirstWindowShowsLinesOneToSeventeenBeforeAnyAnimation) {
  HeadlessRun run("at 0.1 press SPACE\n");
  Viewer viewer = start_instructions(run.services());
  view_instructions(viewer);
  EXPECT_EQ(viewer.state.top_line, 1);
  // The banner first shows after 0.2 s and the title after 0.5 s.
  for (int row = 1; row <= 8; ++row) EXPECT_TRUE(row_is_blank(run.machine(), row)) << "row " << row;
  EXPECT_EQ(row_text(run.machine(), 9), "PRESS SPACE TO EXIT" + std::string(61, ' '));
  EXPECT_EQ(row_text(run.machine(), 10), "          Instructions to Vortan" + std::string(48, ' '));
  EXPECT_EQ(run.machine().cell(9, 1).foreground, 15);
  EXPECT_EQ(run.machine().cell(10, 11).foreground, 10);
  expect_window(run, 1);
}

TEST(HowtoViewer, SpaceEndsTheViewerAtOnceDuringTheAnimation) {
  // At 3 s the white banner is being held and the highlight is running.
  HeadlessRun run("at 3 press SPACE\n");
  Viewer viewer = start_instructions(run.services());
  view_instructions(viewer);
  EXPECT_GE(run.now(), 3.0);
  EXPECT_LT(run.now(), 3.001);
  for (const PrintLine& print : run.prints()) EXPECT_LT(print.time, 3.0);
}

TEST(HowtoViewer, OtherKeysAreReadAndIgnored) {
  // Esc, Enter, Tab, letters (also H and P, the arrows' second characters),
  // digits and the other arrows; then one down arrow shows they were taken
  // from the queue and the viewer kept running.
  HeadlessRun run(
      "at 0.1 type {ESC}{ENTER}{TAB}HPhpqx1\n"
      "+0.3 press LEFT\n+0.01 release LEFT\n"
      "+0.01 press RIGHT\n+0.01 release RIGHT\n"
      "+0.01 press PGDN\n+0.01 release PGDN\n"
      "+0.1 press DOWN\n+0.01 release DOWN\n"
      "at 1.5 press SPACE\n");
  Viewer viewer = start_instructions(run.services());
  view_instructions(viewer);
  EXPECT_GE(run.now(), 1.5);
  EXPECT_EQ(viewer.state.top_line, 2);
  EXPECT_EQ(window_draws(run.prints()), 2);
  expect_window(run, 2);
}

struct ScrollCase {
  const char* name;
  std::string keys;
  int top_line;  // where the window ends up
  int draws;     // window drawings, the first one included
  friend void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }
};

class HowtoScrolling : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(HowtoScrolling, WindowFollowsTheArrowsWithinItsBounds) {
  HeadlessRun run(GetParam().keys + "+0.2 press SPACE\n");
  Viewer viewer = start_instructions(run.services());
  view_instructions(viewer);
  EXPECT_EQ(viewer.state.top_line, GetParam().top_line);
  EXPECT_EQ(window_draws(run.prints()), GetParam().draws);
  expect_window(run, GetParam().top_line);
}

INSTANTIATE_TEST_SUITE_P(
    HowtoKeys, HowtoScrolling,
    ::testing::Values(
        // Line 19 is a full 80 characters; it lands in row 25.
        ScrollCase{"TwoDownsPutAFullLineInRowTwentyFive", key_presses("DOWN", 2, 0.1), 3, 3},
        ScrollCase{"FiftyTwoDownsStopOneShort", key_presses("DOWN", 52, 0.1), 53, 53},
        ScrollCase{"FiftyThreeDownsReachTheBottom", key_presses("DOWN", 53, 0.1), 54, 54},
        // At the bottom a down arrow changes nothing, not even a redraw.
        ScrollCase{"MoreDownsStayAtTheBottom", key_presses("DOWN", 60, 0.1), 54, 54},
        ScrollCase{"HeldDownStopsAtTheBottom", "at 0.1 press DOWN\nat 6.5 release DOWN\n", 54, 54},
        ScrollCase{"OneUpFromTheBottom", key_presses("DOWN", 53, 0.1) + key_presses("UP", 1, 1.5), 53, 55},
        // At the top an up arrow redraws the same window.
        ScrollCase{"UpAtTheTopRedraws", key_presses("UP", 1, 0.1), 1, 2},
        ScrollCase{"DownsAndUps", key_presses("DOWN", 5, 0.1) + key_presses("UP", 3, 0.5), 3, 9}),
    [](const ::testing::TestParamInfo<ScrollCase>& test_info) { return std::string(test_info.param.name); });

TEST(HowtoViewer, WindowWritesWholeRowsUpToTheLastCellWithoutScrolling) {
  HeadlessRun run("at 1 quit\n");
  Viewer viewer = start_instructions(run.services());
  for (std::size_t i = 0; i < viewer.lines.size(); ++i) {
    viewer.lines[i] = {static_cast<int>(i % 15) + 1, std::string(79, static_cast<char>('a' + i % 26)) + "#"};
  }
  run.services().set_text_colour(7);
  run.services().set_cursor(1, 1);
  run.services().print_text("marker", Ending::NONE);
  viewer.state.top_line = LAST_TOP_LINE;
  draw_window(viewer);
  for (int k = 0; k < 17; ++k) {
    const WindowLine& line = viewer.lines[static_cast<std::size_t>(53 + k)];
    EXPECT_EQ(row_text(run.machine(), 9 + k), line.text) << "row " << 9 + k;
    EXPECT_EQ(run.machine().cell(9 + k, 80).foreground, line.colour);
  }
  // Nothing moved up: the marker is still in row 1 and rows 2 to 8 are empty.
  EXPECT_EQ(row_text(run.machine(), 1).substr(0, 7), "marker ");
  for (int row = 2; row <= 8; ++row) EXPECT_TRUE(row_is_blank(run.machine(), row)) << "row " << row;
}

// The endings: the space bar, or the window closed (the script's quit).
class HowtoEnding : public ::testing::TestWithParam<const char*> {};

TEST_P(HowtoEnding, LeavesTheScreenClearedInGreyOnBlack) {
  HeadlessRun run(GetParam());
  EXPECT_EQ(run_howto(run.services()), 0);
  // The banner had been drawn before the end cleared it.
  bool banner_drawn = false;
  for (const PrintLine& print : run.prints()) banner_drawn = banner_drawn || (print.row == 1 && print.colour == 8);
  EXPECT_TRUE(banner_drawn);
  EXPECT_EQ(run.machine().mode, ScreenMode::TEXT);
  EXPECT_EQ(run.machine().text_foreground, 7);
  EXPECT_EQ(run.machine().text_background, 0);
  EXPECT_EQ(run.machine().cursor_row, 1);
  EXPECT_EQ(run.machine().cursor_column, 1);
  for (int row = 1; row <= 25; ++row) EXPECT_TRUE(row_is_blank(run.machine(), row)) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(HowtoEndings, HowtoEnding, ::testing::Values("at 0.7 press SPACE\n", "at 0.7 quit\n"));

}  // namespace
}  // namespace vortan::howto
