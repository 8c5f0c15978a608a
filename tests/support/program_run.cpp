#include "tests/support/program_run.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "tests/support/files.hpp"

extern char** environ;

namespace vortan::test_support {
namespace {

// This process's environment without its VORTAN_ variables, and then the
// run's own.
std::vector<std::string> environment_of(const ProgramRun& run) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::string_view(*variable).substr(0, 7) != "VORTAN_") environment.emplace_back(*variable);
  }
  environment.emplace_back("VORTAN_HEADLESS=script.txt");
  if (!run.print_log.empty()) environment.push_back("VORTAN_PRINT_LOG=" + run.print_log);
  if (!run.tone_log.empty()) environment.push_back("VORTAN_TONE_LOG=" + run.tone_log);
  if (run.clock) {
    char clock[40];
    std::snprintf(clock, sizeof clock, "%.17g", *run.clock);
    environment.push_back(std::string("VORTAN_CLOCK=") + clock);
  }
  if (!run.data_directory.empty()) environment.push_back("VORTAN_DATA=" + run.data_directory.string());
  return environment;
}

std::vector<char*> pointers_to(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

int run_executable(const std::filesystem::path& executable, const std::filesystem::path& folder,
                   const ProgramRun& run) {
  write_file(folder / "script.txt", run.script);
  for (const std::string& log : {run.print_log, run.tone_log}) {
    if (!log.empty()) std::filesystem::remove(folder / log);
  }
  // Everything the child needs is made before the fork.
  std::vector<std::string> words{executable.string()};
  words.insert(words.end(), run.arguments.begin(), run.arguments.end());
  std::vector<std::string> environment = environment_of(run);
  const std::vector<char*> argv = pointers_to(words);
  const std::vector<char*> envp = pointers_to(environment);
  const std::string output = (folder / "stdout.txt").string();
  const std::string errors = (folder / "stderr.txt").string();

  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
        ::chdir(folder.c_str()) != 0) {
      ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vortan::test_support
