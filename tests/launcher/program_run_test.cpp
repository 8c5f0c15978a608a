// The one runner of the built programs (tests/support/program_run): what a
// child sees of this process's environment, and a run that hangs.
#include "tests/support/program_run.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "launcher_rig.hpp"

namespace vortan::launcher::testing {
namespace {

// The child's environment, one variable a line, as env prints it.
std::vector<std::string> environment_lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream text(output);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

bool has_name(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& l : lines) {
    if (l.rfind(name + "=", 0) == 0) return true;
  }
  return false;
}

// The tester's shell may have any VORTAN_ variable set, and XDG homes of its
// own: the child sees only what the run sets.
TEST(ProgramRunner, PassesOnOnlyTheRunsOwnVariables) {
  TemporaryFolder folder("vortan-program-run");
  ::setenv("VORTAN_TONE_LOG", "shell-tones.log", 1);
  ::setenv("VORTAN_RECORD", "shell.rec", 1);
  ::setenv("XDG_CONFIG_HOME", "/nowhere/config", 1);
  ::setenv("VORTAN_RUNNER_TEST_OTHER", "kept", 1);
  ::setenv("RUNNER_TEST_OTHER", "kept", 1);
  const int status = test_support::run_executable("/usr/bin/env", folder.path(),
                                                  {.print_log = "prints.log",
                                                   .clock = 36000.5,
                                                   .data_directory = "/data",
                                                   .replay = "game.rec",
                                                   .home = folder / "home",
                                                   .temporary_directory = folder.path()});
  ::unsetenv("VORTAN_TONE_LOG");
  ::unsetenv("VORTAN_RECORD");
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("VORTAN_RUNNER_TEST_OTHER");
  ::unsetenv("RUNNER_TEST_OTHER");
  ASSERT_EQ(status, 0) << test_support::run_errors(folder.path());
  const auto lines = environment_lines(test_support::run_output(folder.path()));

  EXPECT_TRUE(has_line(lines, "VORTAN_HEADLESS=" + (folder / "script.txt").string()));
  EXPECT_TRUE(has_line(lines, "VORTAN_PRINT_LOG=" + (folder / "prints.log").string()));
  EXPECT_TRUE(has_line(lines, "VORTAN_CLOCK=36000.5"));
  EXPECT_TRUE(has_line(lines, "VORTAN_DATA=/data"));
  EXPECT_TRUE(has_line(lines, "VORTAN_REPLAY=game.rec"));
  EXPECT_TRUE(has_line(lines, "HOME=" + (folder / "home").string()));
  EXPECT_TRUE(has_line(lines, "TMPDIR=" + folder.path().string()));
  EXPECT_TRUE(has_line(lines, "RUNNER_TEST_OTHER=kept"));
  for (const char* name :
       {"VORTAN_TONE_LOG", "VORTAN_RECORD", "VORTAN_RUNNER_TEST_OTHER", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    EXPECT_FALSE(has_name(lines, name)) << name;
  }
  int homes = 0;
  for (const std::string& line : lines) homes += line.rfind("HOME=", 0) == 0 ? 1 : 0;
  EXPECT_EQ(homes, 1);
}

// A program that never ends is killed at the run's time limit, and says so.
TEST(ProgramRunner, KillsARunThatOutlastsItsLimit) {
  TemporaryFolder folder("vortan-program-run");
  const int status =
      test_support::run_executable("/usr/bin/sleep", folder.path(), {.arguments = {"600"}, .time_limit_seconds = 1});
  EXPECT_EQ(status, -1);
  EXPECT_NE(test_support::run_errors(folder.path()).find("still running after 1 seconds"), std::string::npos);
}

}  // namespace
}  // namespace vortan::launcher::testing
