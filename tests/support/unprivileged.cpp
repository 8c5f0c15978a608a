/*
 * Carries a check's string back through a pipe from a forked child. The child hands over the
 * folders while still root, drops its ids, then writes one marked answer, which the parent reads
 * and strips of its mark. In that case variables the check sets change only in the child's memory.
 */
#include "tests/support/unprivileged.hpp"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <vector>

namespace vortan::test_support {
namespace {

void give_away(const std::filesystem::path& folder) {
  if (::chown(folder.c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID) != 0) std::perror(folder.c_str());
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (::lchown(entry.path().c_str(), UNPRIVILEGED_ID, UNPRIVILEGED_ID) != 0) std::perror(entry.path().c_str());
  }
}

// The child's answer: a first byte saying whether the ids were dropped,
// then what the check returned.
constexpr char DROPPED = 'd';
constexpr char NOT_DROPPED = 'n';

}  // namespace

std::optional<std::string> run_unprivileged(const std::function<std::string()>& check,
                                            const std::vector<std::filesystem::path>& folders) {
  if (::geteuid() != 0) return check();
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return std::nullopt;
  // Text left in the stdio buffers would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(pipe_ends[0]);
    for (const auto& folder : folders) give_away(folder);
    std::string answer(1, NOT_DROPPED);
    // Groups go before the user id: once that is dropped, the right to change them is gone.
    if (::setgroups(0, nullptr) == 0 && ::setresgid(UNPRIVILEGED_ID, UNPRIVILEGED_ID, UNPRIVILEGED_ID) == 0 &&
        ::setresuid(UNPRIVILEGED_ID, UNPRIVILEGED_ID, UNPRIVILEGED_ID) == 0 && ::geteuid() == UNPRIVILEGED_ID) {
      try {
        answer = std::string(1, DROPPED) + check();
      } catch (const std::exception& failure) {
        answer = std::string(1, DROPPED) + "the check threw: " + failure.what();
      }
    }
    for (std::size_t written = 0; written < answer.size();) {
      const ssize_t count = ::write(pipe_ends[1], answer.data() + written, answer.size() - written);
      if (count <= 0) break;
      written += static_cast<std::size_t>(count);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  // Read before waitpid: a child whose answer overfills the pipe blocks until someone reads it.
  std::string answer;
  char piece[4096];
  for (ssize_t count; (count = ::read(pipe_ends[0], piece, sizeof piece)) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;
    answer.append(piece, static_cast<std::size_t>(count));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The mark tells a check that returned "" (answer "d", result "") from a child that died before
  // writing.
  if (answer.empty() || answer[0] != DROPPED) return std::nullopt;
  return answer.substr(1);
}

}  // namespace vortan::test_support
