// The built v1intro program, run headless.
#include <gtest/gtest.h>

#include "tests/support/files.hpp"
#include "tests/support/headless_run.hpp"
#include "tests/support/program_run.hpp"
#include "tests/title/title_timeline.hpp"
#include "title/draw_strokes.hpp"
#include "title/title.hpp"
#include "title/title_word.hpp"

namespace vortan::title {
namespace {

using test_support::TemporaryFolder;

// Tick 30 lies within the hold of the final frame, which lasts from tick 15 to tick 52. The
// program runs in the temporary folder by default, so its snapshot lands there.
TEST(TitleV1introProgram, HoldsTheFinalFrameAndExitsWithZero) {
  TemporaryFolder folder;
  const std::string script = testing::at_tick(30, "snapshot final") + "at 60 quit\n";
  EXPECT_EQ(test_support::run_executable(V1INTRO_PROGRAM, folder.path(),
                                         {.arguments = {std::string(TITLE_START_TOKEN)}, .script = script}),
            0);
  const IndexedPicture picture = test_support::read_snapshot(folder.path() / "final.png");

  // The word-coloured pixels are those of the last frame alone.
  test_support::HeadlessRun reference("at 60 quit\n");
  reference.services().enter_graphics_screen();
  PenState pen;
  draw_strokes(reference.services(), pen, frame_strokes(2, 15, 10, 70));
  int differences = 0;
  for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
    // The reference has the last frame but not the trail of the earlier ones, so just membership
    // in colour 2 is compared, in both directions: a word pixel too many counts like one too few.
    const bool word = picture.indexes.at(static_cast<std::size_t>(i)) == 2;
    if (word != (reference.machine().pixels[static_cast<std::size_t>(i)] == 2)) ++differences;
  }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(picture.palette.at(2), (Rgb6{0, 42, 0}));
}

// Declining to run is still a normal exit with status 0. The message is searched for within the
// log, so other logged prints do not disturb the check.
TEST(TitleV1introProgram, WithoutTheTokenAsksForTheLauncher) {
  TemporaryFolder folder;
  EXPECT_EQ(test_support::run_executable(V1INTRO_PROGRAM, folder.path(),
                                         {.script = "at 60 quit\n", .print_log = "prints.txt"}),
            0);
  const std::string prints = test_support::read_file(folder.path() / "prints.txt");
  EXPECT_NE(prints.find("T 1 1 7 Run VORTAN.BAT"), std::string::npos) << prints;
}

}  // namespace
}  // namespace vortan::title
