// A save stopped or killed at any moment leaves a whole saved-game file: a
// child process saves again and again while this one freezes it at random
// moments and reads the file the player would resume from.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "game/progress/saves.hpp"
#include "progress_rig.hpp"

namespace vortan::game::testing {
namespace {

// After this many saves the child exits with 0 and the sampling stops early, so SAMPLES is an
// upper limit.
constexpr int SAVES = 3000;
constexpr int SAMPLES = 400;

// The health of slot 3 when the file holds ten whole records in the written
// form, slots 0 to 9 in order; -1 otherwise.
int whole_file_health(const std::filesystem::path& path) {
  std::string bytes;
  try {
    bytes = read_file(path);
  } catch (const std::exception&) {
    return -1;
  }
  // getline removes only the LF, so the pattern itself demands the CR. The name must fill exactly
  // eight characters, as *Nothing does.
  static const std::regex record(R"re((\d),"([^"]{8})",(\d+),(\d+)\r)re");
  std::istringstream lines(bytes);
  std::string line;
  int slot = 0, health = -1;
  while (std::getline(lines, line)) {
    std::smatch m;
    // Comparing the slot with the number of lines read so far rejects repeated, skipped and
    // reordered records.
    if (!std::regex_match(line, m, record) || std::stoi(m[1]) != slot) return -1;
    if (slot == 3) health = std::stoi(m[4]);
    ++slot;
  }
  // A file cut off after slot 5 has six good lines, so slot is 6 and the result is -1.
  return slot == 10 ? health : -1;
}

// Runs in the forked child and leaves by _exit, so it neither returns into the test body nor runs
// the exit handlers copied from the parent.
[[noreturn]] void save_forever(const std::filesystem::path& directory) {
  try {
    std::string script;
    for (int i = 0; i < SAVES; ++i) script += "+0.1 type 3{ENTER}\n+0.1 type Pat{ENTER}\n";
    write_file(directory / "script.txt", script);
    auto backend = make_headless_backend((directory / "script.txt").string());
    Services services(*backend, "", FilePlaces{directory, {}});
    Game game{services, Build::MAIN, {}};
    game.state.sound_on = 0;
    game.state.level_number = 9;
    for (int i = 0; i < SAVES; ++i) {
      // Consecutive saves differ in health, which lets the parent see progress; i = 250 saves 50.
      game.state.health = static_cast<float>(i % 100);
      save_game(game);
    }
  } catch (...) {
    ::_exit(2);
  }
  ::_exit(0);
}

TEST(SaveInterrupted, SavedGamesFileIsWholeAtEveryMoment) {
  TemporaryDirectory directory;
  std::string empty;
  // Ten whole records, so a sample taken before the first save gives health 0 and not -1.
  for (int slot = 0; slot < 10; ++slot) empty += std::to_string(slot) + ",\"*Nothing\",0,0\r\n";
  write_file(directory.path() / "GFX" / "SM.gfx", empty);
  const std::filesystem::path saved = directory.path() / "GFX" / "SM.gfx";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) save_forever(directory.path());

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause_microseconds(0, 400);
  std::set<int> healths_seen;
  int broken = 0, samples = 0;
  bool child_ended = false;
  for (; samples < SAMPLES && !child_ended; ++samples) {
    ::usleep(static_cast<useconds_t>(pause_microseconds(random)));
    ::kill(child, SIGSTOP);
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    // WUNTRACED lets waitpid report a stop as well as an end. Any other status here means the
    // child has ended and been reaped, so the kill after the loop must be skipped.
    if (!WIFSTOPPED(status)) {
      child_ended = true;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the saving child failed";
      break;
    }
    const int health = whole_file_health(saved);
    if (health < 0) ++broken;
    healths_seen.insert(health);
    ::kill(child, SIGCONT);
  }
  if (!child_ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  EXPECT_EQ(broken, 0) << "of " << samples << " moments";
  EXPECT_GE(whole_file_health(saved), 0) << "after the kill";
  // The starting file supplies only health 0, so with no broken sample three different values show
  // that at least two saves were seen.
  EXPECT_GT(healths_seen.size(), 2u) << "the saves went on while the file was watched";
}

}  // namespace
}  // namespace vortan::game::testing
