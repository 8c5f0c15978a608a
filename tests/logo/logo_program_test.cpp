// The built logoshow program, run headless.
#include <gtest/gtest.h>

#include "tests/logo/logo_timeline.hpp"

namespace vortan::logo {
namespace {

using program_testing::compare_screen;
using program_testing::Screen;
using program_testing::TemporaryFolder;

TEST(LogoshowProgram, ShowsTheNameAndTheWordAndExitsWithZero) {
  TemporaryFolder folder;
  const std::string script = testing::at_refresh(testing::HOLD_FIRST + 70, "snapshot final") + "at 60 quit\n";
  EXPECT_EQ(program_testing::run_executable(LOGOSHOW_PROGRAM, "", folder.path(), script), 0);
  const IndexedPicture picture = program_testing::read_indexed_png(folder.path() / "final.png");
  Screen expected{};
  testing::put_name(expected);
  testing::put_word(expected);
  const auto difference = compare_screen(picture, expected);
  EXPECT_EQ(difference.count, 0) << "first at (" << difference.first_x << ", " << difference.first_y << ")";
}

TEST(LogoshowProgram, KeyEndsItWithZero) {
  TemporaryFolder folder;
  EXPECT_EQ(program_testing::run_executable(LOGOSHOW_PROGRAM, "", folder.path(),
                                            "at 2 press ESC\n+0.01 release ESC\nat 60 quit\n"),
            0);
}

}  // namespace
}  // namespace vortan::logo
