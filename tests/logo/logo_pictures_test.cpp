// The logo's screen at chosen moments of a whole run, against pictures drawn
// from the rules of the animation.
#include <gtest/gtest.h>

#include "logo/logo.hpp"
#include "tests/logo/logo_timeline.hpp"
#include "tests/support/headless_run.hpp"

namespace vortan::logo {
namespace {

using test_support::at;
using test_support::compare_screen;
using test_support::HeadlessRun;
using test_support::Screen;
using testing::at_refresh;
using testing::ReferenceRandom;

// Reports the first wrong pixel with both colours, and the moment, because one test may check
// several screens.
void expect_screen(const IndexedPicture& picture, const Screen& expected, const std::string& moment) {
  const auto difference = compare_screen(picture, expected);
  EXPECT_EQ(difference.count, 0) << moment << ": first at (" << difference.first_x << ", " << difference.first_y
                                 << ") is " << difference.actual << ", wanted " << difference.wanted;
}

void put_column(Screen& screen, int x, std::uint8_t colour) {
  for (int y = 0; y < SCREEN_HEIGHT; ++y) at(screen, x, y) = colour;
}

// The first burst of static: 50 white dots drawn after the 80 speckle dots,
// over whatever of the two printed words the wipes of (0,0)-(70,6) left.
Screen first_burst() {
  Screen screen{};
  // The first word is 72 pixels wide and 8 high, while the wipe covers x 0..70 and y 0..6. Parts
  // of column 71 and row 7 can therefore stay lit and belong in the expected picture.
  test_support::put_font_text(screen, "Mol-Dravo", 0, 0, 72, 8, 6);
  test_support::put_font_text(screen, "Software", 0, 0, 64, 8, 6);
  for (int y = 0; y <= 6; ++y)
    for (int x = 0; x <= 70; ++x) at(screen, x, y) = 0;
  ReferenceRandom random;
  // Each speckle dot uses two numbers, x and y, so 80 dots use up 160. Skipping them puts the
  // generator where the first burst starts.
  for (int draw = 0; draw < 160; ++draw) random.next();
  for (int dot = 0; dot < 50; ++dot) {
    // x is drawn before y, in separate statements, since the order decides where every dot lands.
    // A later dot may fall on an earlier one, so fewer than 50 pixels can be white.
    const int x = random.below(320);
    const int y = random.below(200);
    at(screen, x, y) = 15;
  }
  return screen;
}

class LogoPictures : public ::testing::Test {
 protected:
  // One whole run with a snapshot at each moment looked at.
  static void SetUpTestSuite() {
    // The offsets select animation steps: 160 refreshes into the right sweep the line has gone
    // from x = 40 to 200, and 8 refreshes into the fade it is at step 40, five steps to a refresh.
    std::string script;
    script += at_refresh(3, "snapshot burst");
    script += at_refresh(testing::GROW_FIRST, "snapshot grow_first");
    script += at_refresh(testing::GROW_FIRST + 100, "snapshot grow_last");
    script += at_refresh(testing::SWEEP_RIGHT_FIRST + 160, "snapshot sweep_right_200");
    script += at_refresh(testing::SWEEP_LEFT_FIRST + 240, "snapshot sweep_left_40");
    script += at_refresh(testing::SHRINK_FIRST + 50, "snapshot shrink_50");
    script += at_refresh(testing::PAUSE_FIRST + 35, "snapshot pause");
    script += at_refresh(testing::UNFOLD_FIRST, "snapshot unfold_0");
    script += at_refresh(testing::FADE_FIRST + 8, "snapshot fade_40");
    script += at_refresh(testing::HOLD_FIRST + 70, "snapshot final");
    script += "at 60 quit\n";
    // The run is shared by all tests of the suite, which only read its snapshots and final state.
    // It is held by pointer so that it can be made here and released in TearDownTestSuite.
    run_ = new HeadlessRun(script);
    status_ = run_->run(run_logo);
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }

  static HeadlessRun* run_;
  static int status_;
};

HeadlessRun* LogoPictures::run_ = nullptr;
// Starts at -1 so that a run which never finished is not mistaken for one that returned 0.
int LogoPictures::status_ = -1;

TEST_F(LogoPictures, RunsAboutAThousandRefreshesAndEndsBlack) {
  EXPECT_EQ(status_, 0);
  EXPECT_NEAR(run_->now(), testing::end_of(testing::LAST_REFRESH), 0.001);
  const Machine& machine = run_->machine();
  // A run left to finish stays in graphics mode, unlike one ended by a key or a closed window,
  // which goes back to a cleared text screen.
  EXPECT_EQ(machine.mode, ScreenMode::GRAPHICS);
  const Screen black{};
  EXPECT_EQ(compare_screen(machine, black).count, 0);
  EXPECT_EQ(machine.palette[2], (Rgb6{0, 0, 0}));
}

TEST_F(LogoPictures, StaticDotsFollowTheUnseededGenerator) {
  expect_screen(run_->snapshot("burst"), first_burst(), "first burst");
}

TEST_F(LogoPictures, LineGrowsFromTheTopAndCoversTheWholeHeight) {
  Screen first{};
  at(first, 40, 0) = 2;  // its partner, y = 200, is off the screen
  expect_screen(run_->snapshot("grow_first"), first, "first step");
  Screen last{};
  // The line grows from both ends, y = 0 and y = 200, one pixel a step. At offset 100, the 101st
  // step, the ends meet and the column is full.
  put_column(last, 40, 2);
  expect_screen(run_->snapshot("grow_last"), last, "last step");
}

TEST_F(LogoPictures, RightSweepLaysTheSpeckleDown) {
  Screen expected{};
  testing::put_speckle(expected, 120, 96);
  // Drawn after the speckle, so the line covers any dots in its own column.
  put_column(expected, 200, 2);
  expect_screen(run_->snapshot("sweep_right_200"), expected, "line at x = 200");
}

TEST_F(LogoPictures, LeftSweepLeavesTheNameAndTheLineAt40) {
  // No speckle is expected here: by the time the line is back at x = 40, the left sweep has
  // removed the dots and left only the name.
  Screen expected{};
  testing::put_name(expected);
  put_column(expected, 40, 2);
  expect_screen(run_->snapshot("sweep_left_40"), expected, "line back at x = 40");

  // Fifty-one steps of the shrink have cleared y 0..50 and 150..199.
  Screen shrinking{};
  testing::put_name(shrinking);
  // Step 50 clears y = 50 and y = 150, so y 51..149 is what remains of the line, 99 pixels.
  for (int y = 51; y <= 149; ++y) at(shrinking, 40, y) = 2;
  expect_screen(run_->snapshot("shrink_50"), shrinking, "shrinking");

  // The line has gone completely by the pause; only the name is left.
  Screen pause{};
  testing::put_name(pause);
  expect_screen(run_->snapshot("pause"), pause, "pause");
}

TEST_F(LogoPictures, WordUnfoldsFromItsCentreAndTheBarsFade) {
  Screen first{};
  testing::put_name(first);
  // x = 155 is halfway between the bars' final places, 115 and 195, so at the first step both bars
  // share this one column.
  for (int y = 110; y <= 117; ++y) at(first, 155, y) = 2;
  expect_screen(run_->snapshot("unfold_0"), first, "first unfold step");

  const IndexedPicture fading = run_->snapshot("fade_40");
  Screen expected{};
  testing::put_name(expected);
  testing::put_word(expected);
  for (int y = 110; y <= 117; ++y) {
    at(expected, 115, y) = 2;
    at(expected, 195, y) = 2;
  }
  expect_screen(fading, expected, "fade step 40");
  // The fade changes palette entry 2 and not the pixels: the bars still hold index 2 above while
  // its green has dropped to 24.
  EXPECT_EQ(fading.palette.at(2), (Rgb6{0, 24, 0}));
}

TEST_F(LogoPictures, FinalPictureHoldsTheNameAndTheWord) {
  const IndexedPicture final_picture = run_->snapshot("final");
  Screen expected{};
  testing::put_name(expected);
  testing::put_word(expected);
  expect_screen(final_picture, expected, "final picture");
  // Entry 2 has faded out and the bars are no longer in the picture, while entry 6, the colour of
  // the lettering, keeps its full strength.
  EXPECT_EQ(final_picture.palette.at(2), (Rgb6{0, 0, 0}));
  EXPECT_EQ(final_picture.palette.at(6), (Rgb6{42, 21, 0}));
}

// The speckle and the static do not depend on the time of day the program
// starts at.
TEST(LogoStatic, SameOnRunsStartedAtOtherTimes) {
  for (double clock : {0.0, 45296.78}) {
    // At 70 refreshes a second, refresh 300 comes at about 4.3 s, so both snapshots are taken
    // before the quit at 5 s.
    HeadlessRun run(at_refresh(3, "snapshot burst") + at_refresh(300, "snapshot sweep") + "at 5 quit\n",
                    {.clock = clock});
    // ASSERT, because the snapshots below are of use only if the run went through.
    ASSERT_EQ(run.run(run_logo), 0);
    expect_screen(run.snapshot("burst"), first_burst(), "burst, clock " + std::to_string(clock));
    Screen sweep{};
    // The line starts at x = 40 and moves one pixel a refresh, so its place follows from how far
    // refresh 300 is into the right sweep.
    const int x = 40 + (300 - testing::SWEEP_RIGHT_FIRST);
    testing::put_speckle(sweep, 120, 96);
    put_column(sweep, x, 2);
    expect_screen(run.snapshot("sweep"), sweep, "sweep, clock " + std::to_string(clock));
  }
}

}  // namespace
}  // namespace vortan::logo
