// The built logoshow program, run headless.
#include <gtest/gtest.h>

#include "tests/logo/logo_timeline.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/temporary_folder.hpp"

namespace vortan::logo {
namespace {

using test_support::compare_screen;
using test_support::Screen;
using test_support::TemporaryFolder;

// Unlike the tests that call run_logo directly, this one starts the built executable, so its
// start-up, script handling and exit status are covered too.
TEST(LogoshowProgram, ShowsTheNameAndTheWordAndExitsWithZero) {
  TemporaryFolder folder;
  // Offset 70 is the middle of the 140-refresh hold, well away from the changes on either side.
  const std::string script = testing::at_refresh(testing::HOLD_FIRST + 70, "snapshot final") + "at 60 quit\n";
  EXPECT_EQ(test_support::run_executable(LOGOSHOW_PROGRAM, folder.path(), {.script = script}), 0);
  // The picture comes back through a PNG file in the program's folder, so it can be read only
  // after the program has ended.
  const IndexedPicture picture = test_support::read_snapshot(folder.path() / "final.png");
  Screen expected{};
  testing::put_name(expected);
  testing::put_word(expected);
  const auto difference = compare_screen(picture, expected);
  EXPECT_EQ(difference.count, 0) << "first at (" << difference.first_x << ", " << difference.first_y << ")";
}

// The key may be any, here ESC, and ending early by a key still counts as success: the exit status
// is 0.
TEST(LogoshowProgram, KeyEndsItWithZero) {
  TemporaryFolder folder;
  EXPECT_EQ(test_support::run_executable(LOGOSHOW_PROGRAM, folder.path(),
                                         {.script = "at 2 press ESC\n+0.01 release ESC\nat 60 quit\n"}),
            0);
}

}  // namespace
}  // namespace vortan::logo
