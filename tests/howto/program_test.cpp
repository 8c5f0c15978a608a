// The built howto program run end to end through VORTAN_HEADLESS, its text
// screen compared through snapshots with the rows the rules give.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "howto/instruction_text.hpp"
#include "tests/support/files.hpp"
#include "tests/support/input_script.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/temporary_folder.hpp"

namespace vortan::howto {
namespace {

using test_support::key_presses;
using test_support::read_lines;
using test_support::TemporaryFolder;

std::string trimmed(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// The 25 rows with the banner and the title drawn (or not yet) and the window
// at `top`, trailing blanks removed as in a snapshot.
std::vector<std::string> expected_screen(bool animated, int top) {
  std::vector<std::string> rows;
  for (std::string_view row : BANNER_ROWS) rows.push_back(animated ? trimmed(row) : "");
  rows.push_back(animated ? std::string(27, ' ') + std::string(SPACED_TITLE) : "");
  for (int k = 0; k < 17; ++k)
    rows.push_back(trimmed(INSTRUCTION_LINES.at(static_cast<std::size_t>(top - 1 + k)).text));
  return rows;
}

TEST(HowtoProgram, RunsHeadlessAndShowsTheRulesScreens) {
  TemporaryFolder folder;
  const std::string script =
      "at 0.1 snapshot start\n"
      "at 2 snapshot banner\n" +
      key_presses("DOWN", 60, 2.1) + "at 4 snapshot bottom\n" + "at 4.2 press SPACE\n";
  const int status = test_support::run_executable(HOWTO_PROGRAM, folder.path(), {.script = script});
  ASSERT_NE(status, -1) << "the program did not exit";
  EXPECT_EQ(status, 0);

  EXPECT_EQ(read_lines(folder.path() / "start.txt"), expected_screen(false, 1));
  EXPECT_EQ(read_lines(folder.path() / "banner.txt"), expected_screen(true, 1));
  EXPECT_EQ(read_lines(folder.path() / "bottom.txt"), expected_screen(true, 54));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "banner.png"));
}

}  // namespace
}  // namespace vortan::howto
