// The start-up notice's lines: each problem wrapped to the screen's width,
// at spaces where it can be; more problems than fit end in a count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/startup_notice.hpp"

namespace vortan::launcher {
namespace {

TEST(StartupNotice, ProblemsAreWrappedToTheScreenAtSpacesOrWhereTheyMust) {
  const std::string path(45, 'p');  // a folder name longer than a line
  EXPECT_EQ(notice_lines({"short", path + " cannot be read"}),
            (std::vector<std::string>{"short", std::string(38, 'p'), "  ppppppp cannot be read"}));
  EXPECT_EQ(notice_lines({"game.dat could not be read and was put back to its first-run content"}),
            (std::vector<std::string>{"game.dat could not be read and was put", "  back to its first-run content"}));
}

TEST(StartupNotice, MoreProblemsThanFitEndInHowManyMore) {
  const std::vector<std::string> problems(25, "vortan.cfg:7: volume is a percentage from 0 to 100");
  const std::vector<std::string> lines = notice_lines(problems);
  ASSERT_EQ(lines.size(), NOTICE_LINES);
  for (const std::string& line : lines) EXPECT_LE(line.size(), NOTICE_COLUMNS) << line;
  // Two lines each: nine problems shown, sixteen counted.
  EXPECT_EQ(lines[17], "  from 0 to 100");
  EXPECT_EQ(lines.back(), "... and 16 more (on standard error)");
  EXPECT_EQ(notice_lines(std::vector<std::string>(9, "one line")).size(), 9u);
}

}  // namespace
}  // namespace vortan::launcher
