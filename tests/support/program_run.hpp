// Runs of a built program (logoshow, v1intro, howto, vortan1) on the headless
// backend: VORTAN_HEADLESS names the input script, and the logs, the clock and
// the data folder are set in its environment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vortan::test_support {

// Every member has a default, so that a run names only what it sets:
// {.script = "at 1 quit\n", .print_log = "prints.log"}.
struct ProgramRun {
  std::vector<std::string> arguments{};    // each one word of the command line
  std::string script{};                    // the input script, written to script.txt
  std::string print_log{};                 // VORTAN_PRINT_LOG, a name in the folder; empty: none
  std::string tone_log{};                  // VORTAN_TONE_LOG, likewise
  std::optional<double> clock{};           // VORTAN_CLOCK; none: the program's own default
  std::filesystem::path data_directory{};  // VORTAN_DATA; empty: the program's own default
};

// Runs `executable` in `folder` as `run` says and returns its exit status
// (-1 when it did not end by exiting). Its standard output and error go to
// stdout.txt and stderr.txt in the folder; logs left by an earlier run are
// removed first. Other VORTAN_ variables of this process are not passed on,
// so the run does not depend on the shell the tests were started from.
int run_executable(const std::filesystem::path& executable, const std::filesystem::path& folder,
                   const ProgramRun& run);

}  // namespace vortan::test_support
