/*
 * Runs a program as a child process with a filtered environment, its output and errors sent to
 * files in a folder, and an alarm on its running time. The variables of the run are added to what
 * is left of this process's own environment. A wrapper does the same on a second thread, so that a
 * test can watch the error file while the program is still going and join for the status
 * afterwards.
 */
#include "tests/support/program_run.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "tests/support/files.hpp"

extern char** environ;

namespace vortan::test_support {
namespace {

// Whether this process's variable reaches the run: none of its VORTAN_ ones,
// and no HOME or TMPDIR (nor XDG_ homes) that the run sets itself.
bool passed_on(std::string_view variable, const ProgramRun& run) {
  // "HOME=/x" gives "HOME": the whole name is compared, so HOMEPAGE still passes.
  const std::string_view name = variable.substr(0, variable.find('='));
  if (name.starts_with("VORTAN_")) return false;
  if (!run.home.empty() && (name == "HOME" || name == "XDG_DATA_HOME" || name == "XDG_CONFIG_HOME")) return false;
  if (!run.temporary_directory.empty() && name == "TMPDIR") return false;
  return true;
}

std::vector<std::string> environment_of(const std::filesystem::path& folder, const ProgramRun& run) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (passed_on(*variable, run)) environment.emplace_back(*variable);
  }
  // Entries are appended, not replaced, so a name set here must be one that passed_on drops, or
  // the child would get it twice. An empty value leaves the variable out altogether.
  const auto set = [&](std::string_view name, const std::filesystem::path& value) {
    if (!value.empty()) environment.push_back(std::string(name) + "=" + value.string());
  };
  set("VORTAN_HEADLESS", run.script_path.empty() ? folder / "script.txt" : run.script_path);
  // Tested here because folder / "" is not an empty path, so the test inside set would let it
  // through.
  if (!run.print_log.empty()) set("VORTAN_PRINT_LOG", folder / run.print_log);
  if (!run.tone_log.empty()) set("VORTAN_TONE_LOG", folder / run.tone_log);
  if (run.clock) {
    char clock[40];
    // Seventeen significant digits carry a double over exactly; 36000 is still written as "36000".
    std::snprintf(clock, sizeof clock, "%.17g", *run.clock);
    set("VORTAN_CLOCK", clock);
  }
  set("VORTAN_DATA", run.data_directory);
  set("VORTAN_RECORD", run.record);
  set("VORTAN_REPLAY", run.replay);
  set("HOME", run.home);
  set("TMPDIR", run.temporary_directory);
  return environment;
}

// The pointers lead into the strings themselves, so `words` must outlive them unchanged; execve
// needs the closing null.
std::vector<char*> pointers_to(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

int run_executable(const std::filesystem::path& executable, const std::filesystem::path& folder,
                   const ProgramRun& run) {
  if (run.script_path.empty()) write_file(folder / "script.txt", run.script);
  // A log left by an earlier run in this folder must not pass for this run's.
  for (const std::string& log : {run.print_log, run.tone_log}) {
    if (!log.empty()) std::filesystem::remove(folder / log);
  }
  // Everything the child needs is made before the fork.
  std::vector<std::string> words{executable.string()};
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::vector<std::string> environment = environment_of(folder, run);
  const std::vector<char*> argv = pointers_to(words);
  const std::vector<char*> envp = pointers_to(environment);
  const std::string output = (folder / "stdout.txt").string();
  const std::string errors = (folder / "stderr.txt").string();
  const std::string working = (run.working_directory.empty() ? folder : run.working_directory).string();

  // Running calls this from a second thread, and a lock another thread holds at the fork stays
  // locked in the child. The child therefore makes only plain system calls, with no allocation,
  // and leaves by _exit.
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
        ::dup2(err, STDERR_FILENO) < 0 || ::chdir(working.c_str()) != 0) {
      ::_exit(126);
    }
    // The alarm outlives the exec; its signal ends the program.
    ::alarm(run.time_limit_seconds);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    // A signal may interrupt the wait while the child still runs; only other errors give up.
    if (errno != EINTR) return -1;
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    std::ofstream(errors, std::ios::app) << "\n[killed: still running after " << run.time_limit_seconds
                                         << " seconds]\n";
  }
  // Death by a signal, the alarm's included, gives -1, as a failed fork does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string run_output(const std::filesystem::path& folder) { return read_file(folder / "stdout.txt"); }
std::string run_errors(const std::filesystem::path& folder) { return read_file(folder / "stderr.txt"); }

std::vector<std::string> strace_arguments(std::vector<std::string> options, const std::vector<std::string>& command) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // Leak detection does not work under ptrace, so it is switched off after the options already
  // set: "verbosity=1" becomes "verbosity=1:detect_leaks=0".
  options.insert(options.end(),
                 {"-E", std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0"});
  options.insert(options.end(), command.begin(), command.end());
  return options;
}

// The path and the run are captured by copy because the thread may outlive the caller's arguments.
Running::Running(const std::filesystem::path& program, const std::filesystem::path& logs, ProgramRun run)
    : logs_(logs), thread_([this, program, run] {
        status_ = run_executable(program, logs_, run);
        ended_ = true;
      }) {}

Running::~Running() {
  // Destroying a thread that is still joinable would end the test process.
  if (thread_.joinable()) thread_.join();
}

bool Running::reaches_the_lock() const {
  // The folder lock's message to the player.
  const std::string waiting = "is writing the files in";
  while (!ended_) {
    // read_file throws on a missing file, and the child may not have made it yet.
    if (std::filesystem::exists(logs_ / "stderr.txt") && run_errors(logs_).find(waiting) != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

int Running::status() {
  // The join makes status_ final; later calls skip it and return the same value.
  if (thread_.joinable()) thread_.join();
  return status_;
}

}  // namespace vortan::test_support
