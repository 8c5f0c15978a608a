// A save stopped or killed at any moment leaves whole files: a child process
// saves again and again while this one freezes it at random moments and reads
// the file the player would resume from.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "game/progress/endings.hpp"
#include "game/progress/saves.hpp"
#include "player_files/formats.hpp"
#include "tests/game/game_rig.hpp"

namespace vortan::game::testing {
namespace {

constexpr int REPEATS = 3000;
constexpr int SAMPLES = 400;

// The digits at `at` onwards, moving `at` past them; -1 when there are none.
int read_digits(const std::string& line, std::size_t& at) {
  const std::size_t start = at;
  int value = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') value = value * 10 + (line[at++] - '0');
  return at == start ? -1 : value;
}

// The slot and health of a record in the written form (slot, the quoted
// name of 8 characters, level, health, carriage return); false otherwise.
bool read_record(const std::string& line, int& slot, int& health) {
  std::size_t at = 0;
  slot = read_digits(line, at);
  if (slot < 0 || line.compare(at, 2, ",\"") != 0) return false;
  at += 2;
  const std::size_t name_end = line.find('"', at);
  if (name_end != at + 8 || line.compare(name_end, 2, "\",") != 0) return false;
  at = name_end + 2;
  if (read_digits(line, at) < 0 || at >= line.size() || line[at++] != ',') return false;
  health = read_digits(line, at);
  return health >= 0 && line.substr(at) == "\r";
}

// The health of slot 3 when the file holds ten whole records in the written
// form, slots 0 to 9 in order; -1 otherwise.
int whole_saves_health(const std::filesystem::path& path) {
  std::string bytes;
  try {
    bytes = read_file(path);
  } catch (const std::exception&) {
    return -1;
  }
  std::istringstream lines(bytes);
  std::string line;
  int records = 0, slot3_health = -1;
  while (std::getline(lines, line)) {
    int slot = 0, health = 0;
    if (!read_record(line, slot, health) || slot != records) return -1;
    if (slot == 3) slot3_health = health;
    ++records;
  }
  return records == 10 ? slot3_health : -1;
}

struct Watch {
  int samples = 0;
  int broken = 0;      // moments at which the file was not whole
  std::set<int> seen;  // what the check returned at the whole moments
  long work_done = 0;  // rounds the child finished
  bool child_failed = false;
};

// Runs `work(round)` for REPEATS rounds on the rig's game in a child (the
// rig's script answers every round's questions), freezes it at SAMPLES random
// moments, and calls `check` at each; then kills it and checks once more.
// `check` returns -1 for a file that is not whole.
Watch watch_child(GameRig& rig, const std::function<void(Game&, int)>& work, const std::function<int()>& check) {
  auto* rounds = static_cast<std::atomic<long>*>(
      ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (rounds) std::atomic<long>(0);
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      for (int round = 0; round < REPEATS; ++round) {
        work(rig.game(), round);
        ++*rounds;
      }
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }

  Watch watch;
  // The child's first rounds can be slow (a new process, a busy disk); the
  // moments are taken once it is under way, or they would all find the file
  // as it was written before the child started.
  for (int waited = 0; rounds->load() == 0 && waited < 10000; ++waited) ::usleep(1000);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause_microseconds(0, 400);
  bool child_ended = false;
  while (watch.samples < SAMPLES) {
    ::usleep(static_cast<useconds_t>(pause_microseconds(random)));
    ::kill(child, SIGSTOP);
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) {
      child_ended = true;
      watch.child_failed = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      break;
    }
    ++watch.samples;
    const int state = check();
    if (state < 0) ++watch.broken;
    watch.seen.insert(state);
    ::kill(child, SIGCONT);
  }
  if (!child_ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  if (check() < 0) ++watch.broken;
  watch.work_done = rounds->load();
  ::munmap(rounds, sizeof(std::atomic<long>));
  return watch;
}

TEST(SaveInterrupted, SavedGamesFileIsWholeAtEveryMoment) {
  std::string script;
  for (int i = 0; i < REPEATS; ++i) script += "+0.1 type 3{ENTER}\n+0.1 type Pat{ENTER}\n";
  GameRig rig({.script = script});
  const std::string empty = player_files::empty_saved_games();
  const std::filesystem::path saved = rig.file("GFX/SM.gfx");
  rig.put("GFX/SM.gfx", empty);

  const Watch watch = watch_child(
      rig,
      [](Game& game, int round) {
        game.state.level_number = 9;
        game.state.health = static_cast<float>(round % 100);
        save_game(game);
      },
      [&] { return whole_saves_health(saved); });
  EXPECT_FALSE(watch.child_failed);
  EXPECT_EQ(watch.broken, 0) << "of " << watch.samples << " moments and the kill";
  EXPECT_GT(watch.seen.size(), 2u) << "the saves went on while the file was watched";
}

TEST(SaveInterrupted, ProgressFileIsWholeAtEveryMoment) {
  GameRig rig;
  const std::filesystem::path progress = rig.file("game.dat");
  rig.put("game.dat", "0000\r\n");
  const Watch watch = watch_child(
      rig, [](Game& game, int) { beat_main_game(game); },
      [&] {
        try {
          return read_file(progress) == "0001\r\n" ? 1 : read_file(progress) == "0000\r\n" ? 0 : -1;
        } catch (const std::exception&) {
          return -1;
        }
      });
  EXPECT_FALSE(watch.child_failed);
  EXPECT_EQ(watch.broken, 0) << "of " << watch.samples << " moments and the kill";
  EXPECT_GT(watch.work_done, 10) << "the flags were written again and again while the file was watched";
}

}  // namespace
}  // namespace vortan::game::testing
