// Whole runs of the title program: the token, the pictures on the way, the
// fades and the keyboard checks.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/headless_run.hpp"
#include "tests/title/title_timeline.hpp"
#include "title/draw_strokes.hpp"
#include "title/title.hpp"
#include "title/title_word.hpp"

namespace vortan::title {
namespace {

using test_support::at;
using test_support::compare_screen;
using test_support::HeadlessRun;
using test_support::Screen;
using testing::at_tick;
using testing::tick_end;

// Looks at colour indexes, not at the palette: a picture faded to black by its palette alone does
// not pass as black here.
bool all_black(const Machine& machine) {
  return std::all_of(machine.pixels.begin(), machine.pixels.end(), [](std::uint8_t p) { return p == 0; });
}

// The zoom as the rules put it: frames 1..15 at (160 - 10 i, 100 - 2 i) with
// scale i in the trail colour, the last one again in the word colour.
Screen zoom_picture() {
  HeadlessRun run("at 60 quit\n");
  Services& services = run.services();
  services.enter_graphics_screen();
  PenState pen;
  // The frames run from (150, 98) at scale 1 to (10, 70) at scale 15. The order matters, because
  // the word-coloured frame drawn next must cover the trail-coloured one at the same place.
  for (int i = 1; i <= 15; ++i) draw_strokes(services, pen, frame_strokes(1, i, 160 - 10 * i, 100 - 2 * i));
  draw_strokes(services, pen, frame_strokes(2, 15, 10, 70));
  Screen screen{};
  std::copy(run.machine().pixels.begin(), run.machine().pixels.end(), screen.begin());
  return screen;
}

// Text printed on the 40-column grid: each cell its glyph in `colour` on black.
void put_cells(Screen& screen, std::string_view text, int row, int column, std::uint8_t colour) {
  // Rows and columns count from 1, so row 20, column 10 starts at pixel (72, 152).
  const int x = 8 * (column - 1), y = 8 * (row - 1);
  // Printing replaces the whole cell, so the background is blacked out first; otherwise the
  // expected screen would show the trail between the strokes of the letters.
  for (int dy = 0; dy < 8; ++dy)
    for (int dx = 0; dx < 8 * static_cast<int>(text.size()); ++dx) at(screen, x + dx, y + dy) = 0;
  test_support::put_font_text(screen, std::string(text), x, y, 8 * static_cast<int>(text.size()), 8, colour);
}

void expect_screen(const IndexedPicture& picture, const Screen& expected, const std::string& moment) {
  const auto difference = compare_screen(picture, expected);
  EXPECT_EQ(difference.count, 0) << moment << ": first at (" << difference.first_x << ", " << difference.first_y
                                 << ") is " << difference.actual << ", wanted " << difference.wanted;
}

// A command line and whether the title sequence must start with it.
struct TokenCase {
  const char* name;
  const char* arguments;
  bool runs;
};
void PrintTo(const TokenCase& c, std::ostream* out) { *out << c.name; }

class TitleToken : public ::testing::TestWithParam<TokenCase> {};

// The program returns 0 either way, so the outcome is told by the screen mode, the text and the
// clock.
TEST_P(TitleToken, DecidesWhetherTheSequenceRuns) {
  HeadlessRun run("at 0.5 quit\n", {.arguments = GetParam().arguments});
  EXPECT_EQ(run.run(run_title), 0);
  const Machine& machine = run.machine();
  if (GetParam().runs) {
    EXPECT_EQ(machine.mode, ScreenMode::GRAPHICS);
    // The closed window is noticed at a tick, and a tick lasts 1 / 18.2 = 0.055 s, hence the
    // tolerance of 0.06.
    EXPECT_NEAR(run.now(), 0.5, 0.06);
    EXPECT_TRUE(all_black(machine));  // the closed window's way out clears it
  } else {
    EXPECT_EQ(machine.mode, ScreenMode::TEXT);
    EXPECT_EQ(text_screen_lines(machine).at(0), "Run VORTAN.BAT");
    // Without the token the program must end at once, with no wait of even one tick.
    EXPECT_LT(run.now(), 0.01);
  }
}

// Leading blanks and letter case are forgiven; a trailing blank or any other extra or absent
// character is not.
INSTANTIATE_TEST_SUITE_P(
    TitleTokens, TitleToken,
    ::testing::Values(TokenCase{"Empty", "", false}, TokenCase{"Exact", "VT1RUN", true},
                      TokenCase{"LeadingBlanks", "   VT1RUN", true}, TokenCase{"LowerCase", "vt1run", true},
                      TokenCase{"TrailingBlank", "VT1RUN ", false}, TokenCase{"Shorter", "VT1RU", false},
                      TokenCase{"Longer", "VT1RUNS", false}, TokenCase{"Twice", "VT1RUN VT1RUN", false}),
    [](const ::testing::TestParamInfo<TokenCase>& test_info) { return std::string(test_info.param.name); });

// One complete run, made before the first test of the suite and shared by the tests. They only
// read its snapshots and final state, so they may run in any order.
class TitleRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string script;
    // The snapshots fall well inside the holds, when nothing changes: tick 30 in the hold from 15
    // to 52, tick 171 in the one from 157 to 176, and tick 373 in the one from 346 to 383.
    script += at_tick(30, "snapshot hold");
    script += at_tick(testing::CREDIT_HOLD_END - 5, "snapshot credit");
    script += at_tick(testing::CLOSING_HOLD_END - 10, "snapshot closing");
    script += "at 60 quit\n";
    run_ = new HeadlessRun(script, {.arguments = std::string(TITLE_START_TOKEN)});
    status_ = run_->run(run_title);
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  static HeadlessRun* run_;
  static int status_;
};

HeadlessRun* TitleRun::run_ = nullptr;
// Starts as a failure, so that a run that never took place cannot pass for an exit with 0.
int TitleRun::status_ = -1;

TEST_F(TitleRun, ZoomLeavesATrailUnderTheFinalFrame) {
  const IndexedPicture hold = run_->snapshot("hold");
  expect_screen(hold, zoom_picture(), "final frame held");
  EXPECT_EQ(hold.palette.at(1), (Rgb6{0, 0, 42}));
  EXPECT_EQ(hold.palette.at(2), (Rgb6{0, 42, 0}));
}

TEST_F(TitleRun, CreditComesInOverTheDarkenedTrail) {
  const IndexedPicture credit = run_->snapshot("credit");
  // The darkening changes the palette and not the pixels, so the zoom picture still holds with the
  // credit's cells laid over it.
  Screen expected = zoom_picture();
  put_cells(expected, CREDIT_LINE, 20, 10, 4);
  expect_screen(credit, expected, "credit held");
  // The trail fade steps its value from 41 to 1 and stops there, leaving the trail barely visible.
  EXPECT_EQ(credit.palette.at(1), (Rgb6{0, 0, 1}));
  EXPECT_EQ(credit.palette.at(2), (Rgb6{0, 42, 0}));
  EXPECT_EQ(credit.palette.at(4), (Rgb6{63, 0, 0}));
}

TEST_F(TitleRun, EndsWithTheClosingLineFadedOut) {
  EXPECT_EQ(status_, 0);
  Screen closing{};
  put_cells(closing, CLOSING_LINE, 10, 10, 4);
  const IndexedPicture shown = run_->snapshot("closing");
  expect_screen(shown, closing, "closing line held");
  EXPECT_EQ(shown.palette.at(4), (Rgb6{63, 0, 0}));

  // Tick 447 ends at 447 / 18.2 = 24.56 s; a wait one tick longer or shorter anywhere would miss
  // by 0.055 s.
  EXPECT_NEAR(run_->now(), tick_end(testing::CLOSING_OUT_END), 0.001);
  const Machine& machine = run_->machine();
  // The closing line is still in the pixels at the end. It is invisible because palette entry 4
  // has gone to black, which the last check confirms.
  EXPECT_EQ(compare_screen(machine, closing).count, 0);
  EXPECT_EQ(machine.palette[1], (Rgb6{0, 0, 1}));
  EXPECT_EQ(machine.palette[2], (Rgb6{0, 0, 0}));
  EXPECT_EQ(machine.palette[4], (Rgb6{0, 0, 0}));
}

// A key pressed at one point of the sequence, with the tick and the palette the program must end
// on. The palette shows how far a fade had come.
struct KeyCase {
  const char* name;
  const char* key;
  int press_tick;    // the key goes down in the middle of this tick
  int end_tick;      // the check that notices it
  Rgb6 trail, text;  // palette entries 1 and 4 at the end
};
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class TitleKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TitleKey, EndsTheProgramAtTheNextCheck) {
  const KeyCase& c = GetParam();
  // The key is released 0.01 s after it goes down, well within the 0.027 s left of that tick, so a
  // short tap must be remembered until the next check.
  HeadlessRun run(at_tick(c.press_tick, std::string("press ") + c.key) + "+0.01 release " + c.key + "\nat 60 quit\n",
                  {.arguments = std::string(TITLE_START_TOKEN)});
  EXPECT_EQ(run.run(run_title), 0);
  EXPECT_NEAR(run.now(), tick_end(c.end_tick), 0.001);
  const Machine& machine = run.machine();
  EXPECT_TRUE(all_black(machine));
  // The key that ends the title must be taken out of the queue, not left for whatever reads it
  // next.
  EXPECT_TRUE(machine.key_queue.empty());
  EXPECT_EQ(machine.palette[1], c.trail);
  EXPECT_EQ(machine.palette[4], c.text);
}

// In the trail fade entries 1 and 4 go down together, from 41 at tick 52 by one a tick, so a key
// in tick 60 ends it at 41 - 8 = 33. A key in the closing hold goes unnoticed until one tick past
// the hold, with the text still at full red, 63.
INSTANTIATE_TEST_SUITE_P(
    TitleKeys, TitleKey,
    ::testing::Values(
        // The frame being held is drawn again in the trail colour first.
        KeyCase{"ZoomFrame3", "SPACE", 3, 3, {0, 0, 42}, {42, 0, 0}},
        KeyCase{"ZoomFrame3Arrow", "UP", 3, 3, {0, 0, 42}, {42, 0, 0}},
        // The hold does not look; the first check of the trail fade does,
        // after its first palette step.
        KeyCase{"FinalFrameHold", "A", 30, testing::HOLD_END, {0, 0, 41}, {41, 0, 0}},
        KeyCase{"TrailFade", "SPACE", testing::HOLD_END + 8, testing::HOLD_END + 8, {0, 0, 33}, {33, 0, 0}},
        KeyCase{
            "CreditFadeIn", "ENTER", testing::TRAIL_FADE_END + 10, testing::TRAIL_FADE_END + 10, {0, 0, 1}, {9, 0, 0}},
        KeyCase{
            "ClosingHold", "ESC", testing::CLOSING_IN_END + 20, testing::CLOSING_HOLD_END + 1, {0, 0, 1}, {63, 0, 0}}),
    [](const ::testing::TestParamInfo<KeyCase>& test_info) { return std::string(test_info.param.name); });

// 5 s is 91 ticks, inside the trail fade that runs from tick 52 to 93, and the limit of 5.1 s
// leaves less than two ticks to notice the closed window.
TEST(TitleQuit, ClosedWindowEndsOnAClearedScreen) {
  HeadlessRun run("at 5 quit\n", {.arguments = std::string(TITLE_START_TOKEN)});
  EXPECT_EQ(run.run(run_title), 0);
  EXPECT_LT(run.now(), 5.1);
  EXPECT_TRUE(all_black(run.machine()));
}

}  // namespace
}  // namespace vortan::title
