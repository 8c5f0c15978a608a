// The banner's pulse and the title's running highlight, timed from the print
// log of a nine-second run, at ten in the morning and across midnight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "howto/viewer.hpp"
#include "tests/support/headless_run.hpp"

namespace vortan::howto {
namespace {

using test_support::HeadlessRun;
using test_support::PrintLine;

// The clock moves in ticks and shows hundredths, so a step comes on the first
// tick at least its interval after the last one.
constexpr double HUNDREDTH = 0.01;

struct Step {
  double time;
  int value;  // the banner's colour, or the highlighted position
};

class HowtoAnimation : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override {
    HeadlessRun run("at 9 press SPACE\n", {.clock = GetParam()});
    Viewer viewer = start_instructions(run.services());
    view_instructions(viewer);
    prints_ = run.prints();
  }
  std::vector<PrintLine> prints_;
};

TEST_P(HowtoAnimation, BannerPulsesWithTheWhiteHeld) {
  std::vector<Step> steps;
  for (std::size_t i = 0; i < prints_.size(); ++i) {
    if (prints_[i].row != 1 || prints_[i].column != 1) continue;
    // A step prints the seven banner rows, one under the other, in one colour.
    ASSERT_LE(i + 7, prints_.size());
    for (std::size_t r = 0; r < 7; ++r) {
      EXPECT_EQ(prints_[i + r].row, static_cast<int>(r) + 1);
      EXPECT_EQ(prints_[i + r].column, 1);
      EXPECT_EQ(prints_[i + r].colour, prints_[i].colour);
      EXPECT_EQ(prints_[i + r].text, BANNER_ROWS[r]);
    }
    steps.push_back({prints_[i].time, prints_[i].colour});
  }
  // Black, dark grey, blue, light blue, white (held), light blue, blue, dark
  // grey, black, and again.
  const std::vector<int> colours = {8, 1, 9, 15, 9, 1, 8, 0, 8, 1, 9, 15, 9, 1, 8, 0, 8, 1, 9, 15};
  ASSERT_GE(steps.size(), colours.size());
  double previous = 0;
  int previous_colour = 0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1) + " at " + std::to_string(steps[i].time));
    EXPECT_EQ(steps[i].value, colours[i]);
    const double interval = previous_colour == 15 ? 2.2 : 0.2;
    const double waited = steps[i].time - previous;
    // The first step is timed from a reading that may lie inside a tick.
    EXPECT_GE(waited, interval - (i == 0 ? CLOCK_TICK : HUNDREDTH));
    EXPECT_LE(waited, interval + CLOCK_TICK + HUNDREDTH);
    previous = steps[i].time;
    previous_colour = steps[i].value;
  }
}

TEST_P(HowtoAnimation, HighlightRunsAlongTheLettersEveryHalfSecond) {
  std::vector<Step> steps;
  for (std::size_t i = 0; i < prints_.size(); ++i) {
    if (prints_[i].row != 8 || prints_[i].column != 28) continue;
    // A step prints the 23 characters of the title in columns 28 to 50, then
    // an empty text in column 51; one letter in yellow, the rest light blue.
    ASSERT_LE(i + 24, prints_.size());
    int highlighted = 0;
    for (std::size_t k = 1; k <= 24; ++k) {
      const PrintLine& print = prints_[i + k - 1];
      EXPECT_EQ(print.row, 8);
      EXPECT_EQ(print.column, 27 + static_cast<int>(k));
      EXPECT_EQ(print.text, k <= 23 ? std::string(1, SPACED_TITLE[k - 1]) : std::string());
      EXPECT_TRUE(print.colour == 14 || print.colour == 9) << print.colour;
      if (print.colour == 14) {
        EXPECT_EQ(highlighted, 0) << "two letters highlighted";
        highlighted = static_cast<int>(k);
      }
    }
    steps.push_back({prints_[i].time, highlighted});
  }
  // Letters 1, 3, ..., 23, then the first letter again.
  ASSERT_GE(steps.size(), 15u);
  double previous = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1) + " at " + std::to_string(steps[i].time));
    EXPECT_EQ(steps[i].value, static_cast<int>(2 * (i % 12) + 1));
    const double waited = steps[i].time - previous;
    EXPECT_GE(waited, 0.5 - (i == 0 ? CLOCK_TICK : HUNDREDTH));
    EXPECT_LE(waited, 0.5 + CLOCK_TICK + HUNDREDTH);
    previous = steps[i].time;
  }
}

// Ten in the morning; midnight during the second white hold (5.5 s in); and
// midnight during the first one (1 s in).
INSTANTIATE_TEST_SUITE_P(HowtoStartClocks, HowtoAnimation, ::testing::Values(36000.0, 86394.5, 86399.0),
                         [](const ::testing::TestParamInfo<double>& test_info) {
                           return "At" + std::to_string(static_cast<int>(test_info.param * 10));
                         });

}  // namespace
}  // namespace vortan::howto
