// Runs of a built program (logoshow, v1intro, howto, vortan1, vortan) on the
// headless backend, as a player runs it: VORTAN_HEADLESS names the input
// script, and the logs, the clock, the data folder, a recording or a replay,
// the home and the temporary folder are set in its environment.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vortan::test_support {

// Every member has a default, so that a run names only what it sets:
// {.script = "at 1 quit\n", .print_log = "prints.log"}.
struct ProgramRun {
  std::vector<std::string> arguments{};  // each one word of the command line
  std::string script{};                  // the input script, written to script.txt in the folder
  // VORTAN_HEADLESS: empty, the folder's script.txt (written from `script`);
  // else this file as it stands (`script` is not written).
  std::filesystem::path script_path{};
  std::string print_log{};                 // VORTAN_PRINT_LOG, a name in the folder; empty: none
  std::string tone_log{};                  // VORTAN_TONE_LOG, likewise
  std::optional<double> clock{};           // VORTAN_CLOCK; none: the program's own default
  std::filesystem::path data_directory{};  // VORTAN_DATA; empty: the program's own default
  std::filesystem::path record{};          // VORTAN_RECORD; empty: none
  std::filesystem::path replay{};          // VORTAN_REPLAY; empty: none
  // HOME; empty: this process's. A home of the run's own also drops
  // XDG_DATA_HOME and XDG_CONFIG_HOME, so the launcher's files are under it.
  std::filesystem::path home{};
  std::filesystem::path temporary_directory{};  // TMPDIR; empty: this process's
  std::filesystem::path working_directory{};    // where it runs; empty: the folder
  // A run still going after this many seconds is killed (status -1, and
  // stderr.txt says so): a program that hangs fails its test instead of
  // holding up the whole suite. Far above any run's length, on any machine.
  unsigned time_limit_seconds = 300;
};

// Runs `executable` as `run` says, with the files of the run in `folder`,
// and returns its exit status (-1 when it did not end by exiting). Its
// standard output and error go to stdout.txt and stderr.txt in the folder,
// its standard input is empty; logs left by an earlier run are removed
// first. The VORTAN_ variables of this process are not passed on, only the
// run's own, so the run does not depend on the shell the tests were started
// from.
int run_executable(const std::filesystem::path& executable, const std::filesystem::path& folder, const ProgramRun& run);

// What a run left on its standard output and error.
std::string run_output(const std::filesystem::path& folder);
std::string run_errors(const std::filesystem::path& folder);

// strace's arguments for a run of `command` (the program and its arguments)
// under strace with `options`. In a build with the sanitizers, the leak check
// at the end of a run cannot stop the threads of a process that strace
// traces: it is left out of such runs (the rest of the suite looks for leaks).
std::vector<std::string> strace_arguments(std::vector<std::string> options, const std::vector<std::string>& command);

// A built program running in a thread of its own (run_executable), its logs
// in `logs`, for tests of two programs at once.
class Running {
 public:
  Running(const std::filesystem::path& program, const std::filesystem::path& logs, ProgramRun run);
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  // Waits until the program says it waits for a folder's lock, or ends; true
  // for the first.
  bool reaches_the_lock() const;
  // Waits for the end; the exit status as run_executable gives it.
  int status();
  std::string errors() const { return run_errors(logs_); }
  bool ended() const { return ended_; }

 private:
  std::filesystem::path logs_;
  std::atomic<bool> ended_{false};
  int status_ = -1;
  std::thread thread_;
};

}  // namespace vortan::test_support
