// Two programs in one player's folder at once: each save and each check of
// the files waits for the one before it, and no write is lost.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "game/core/program_entry.hpp"
#include "launcher/session.hpp"
#include "player_files/formats.hpp"
#include "player_files/player_files.hpp"
#include "tests/support/files.hpp"
#include "tests/support/logs.hpp"
#include "tests/support/program_run.hpp"
#include "vortan/backend.hpp"
#include "vortan/file_store.hpp"
#include "vortan/services.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::player_files::testing {
namespace {

using test_support::ProgramRun;
using test_support::read_file;
using test_support::read_print_log;
using test_support::run_errors;
using test_support::run_executable;
using test_support::Running;

// A player's folder that starts level 1, and a save of `slot` under `name`.
struct SavingGame {
  explicit SavingGame(const std::filesystem::path& folder) {
    make_first_run_files(folder);
    write_player_file(folder, START_LEVEL_FILE, lines_of({" 1 "}));
  }
  static ProgramRun run(const std::filesystem::path& folder, int slot, const std::string& name) {
    return {.arguments = {std::string(game::START_TOKEN)},
            .script = "at 1 type x\nat 2 type {F2}\nat 2.5 type " + std::to_string(slot) + "{ENTER}\nat 3 type " +
                      name + "{ENTER}\nat 4 type q\n",
            .clock = 45000.5,
            .working_directory = folder};
  }
};

std::string record_of(const std::string& saves, int slot) {
  const std::size_t at = saves.find("\r\n" + std::to_string(slot) + ",");
  return slot == 0 ? saves.substr(0, saves.find("\r\n")) : saves.substr(at + 2, saves.find("\r\n", at + 2) - at - 2);
}

TEST(TwoPrograms, TwoGamesSavingAtOnceBothKeepTheirSaves) {
  TemporaryFolder scratch;
  const auto folder = scratch.path() / "player";
  SavingGame setup(folder);
  std::filesystem::create_directories(scratch.path() / "a");
  std::filesystem::create_directories(scratch.path() / "b");
  {
    // Another program writes the folder while both games come to save.
    std::optional<FolderLock> other(std::in_place, folder);
    Running a(VORTAN1_PROGRAM, scratch.path() / "a", SavingGame::run(folder, 3, "Ann"));
    Running b(VORTAN1_PROGRAM, scratch.path() / "b", SavingGame::run(folder, 5, "Bob"));
    ASSERT_TRUE(a.reaches_the_lock()) << "the first game saved while the folder was locked: " << a.errors();
    ASSERT_TRUE(b.reaches_the_lock()) << "the second game saved while the folder was locked: " << b.errors();
    other.reset();
    EXPECT_EQ(a.status(), 0) << a.errors();
    EXPECT_EQ(b.status(), 0) << b.errors();
  }
  const std::string saves = read_file(folder / "GFX" / "SM.gfx");
  EXPECT_EQ(record_of(saves, 3), "3,\"Ann     \",1,100") << saves;
  EXPECT_EQ(record_of(saves, 5), "5,\"Bob     \",1,100") << saves;
  ItemReader items(saves, SAVED_GAMES_FILE);
  EXPECT_TRUE(read_ten_records(items)) << "the file is whole: " << saves;
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "GFX")) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 1) << "no temporary file is left";
}

// What another program wrote while a game waited is what the game's save
// builds on.
TEST(TwoPrograms, ASaveReadsTheFileAfterTheOtherProgramsWrite) {
  TemporaryFolder scratch;
  const auto folder = scratch.path() / "player";
  SavingGame setup(folder);
  std::filesystem::create_directories(scratch.path() / "a");
  std::optional<FolderLock> other(std::in_place, folder);
  Running a(VORTAN1_PROGRAM, scratch.path() / "a", SavingGame::run(folder, 3, "Ann"));
  ASSERT_TRUE(a.reaches_the_lock()) << a.errors();
  std::string saves = empty_saved_games();
  saves.replace(saves.find("7,\"*Nothing\",0,0"), 16, "7,\"Cy      \",9,40");
  write_player_file(folder, SAVED_GAMES_FILE, saves);
  other.reset();
  EXPECT_EQ(a.status(), 0) << a.errors();
  const std::string after = read_file(folder / "GFX" / "SM.gfx");
  EXPECT_EQ(record_of(after, 7), "7,\"Cy      \",9,40") << after;
  EXPECT_EQ(record_of(after, 3), "3,\"Ann     \",1,100") << after;
}

TEST(TwoPrograms, TheLauncherWaitsForTheOtherProgramBeforeItsCheck) {
  TemporaryFolder scratch;
  const auto home = scratch.path() / "home";
  const auto folder = home / ".local" / "share" / "vortan";
  make_first_run_files(folder);
  write_player_file(folder, SPEED_FILE, "");  // the check mends it, after the lock
  std::filesystem::create_directories(scratch.path() / "logs");
  {
    std::optional<FolderLock> other(std::in_place, folder);
    Running launcher(VORTAN_PROGRAM, scratch.path() / "logs",
                     {.arguments = {"--skip-intro"}, .script = "at 1 quit\n", .home = home});
    ASSERT_TRUE(launcher.reaches_the_lock()) << launcher.errors();
    EXPECT_EQ(read_file(folder / "speed.dat"), "") << "nothing was written while the other program held the folder";
    other.reset();
    EXPECT_EQ(launcher.status(), 0) << launcher.errors();
  }
  EXPECT_EQ(read_file(folder / "speed.dat"), " 70 \r\n");
}

// The menu keeps the folder's lock from its write of the start files until
// its game reads them; a write that fails (here "LW.CHK" is a folder) is
// shown until a key, and no other program waits for that.
TEST(TwoPrograms, AStartFileThatCannotBeWrittenLetsGoOfTheLock) {
  for (const bool writable : {true, false}) {
    TemporaryFolder folder;
    if (!writable) std::filesystem::create_directories(folder.path() / START_LEVEL_FILE / "x");
    test_support::write_file(folder.path() / "menu.script", "at 1 quit\n");
    const auto backend = make_headless_backend((folder.path() / "menu.script").string());
    Services menu(*backend, "", FilePlaces{folder.path(), {}});
    std::optional<FolderLock> lock;
    if (writable) {
      launcher::write_start_files(menu, {launcher::MenuAction::NEW_GAME, 0}, lock);
    } else {
      EXPECT_THROW(launcher::write_start_files(menu, {launcher::MenuAction::NEW_GAME, 0}, lock), ServiceError);
    }
    EXPECT_EQ(lock.has_value(), writable) << (writable ? "held for the game" : "let go at the failure");
  }
}

// The process strace stopped, from strace's log `trace` (its lines begin with
// the process's number); 0 when the run ended first.
pid_t stopped_process(const Running& run, const std::filesystem::path& trace) {
  while (!run.ended()) {
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("--- stopped by SIGSTOP ---") != std::string::npos) return std::stoi(line);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

// The level whose intro a run showed ("Level 1", "Practice level 1"): the
// print before the intro's level code.
std::string level_shown(const std::filesystem::path& logs) {
  const auto prints = read_print_log(logs / "prints.log");
  for (std::size_t i = 1; i < prints.size(); ++i) {
    if (prints[i].text.starts_with("Level code:")) return prints[i - 1].text;
  }
  return "no level";
}

// Two launchers in one folder: the first one's game is stopped as it starts
// loading its pictures, after its menu wrote the start files and before it
// read them, while the second one's menu chooses another level. Each game
// plays the level its own player chose.
TEST(TwoPrograms, TwoLaunchersEachStartTheLevelTheirPlayerChose) {
  const std::string strace = VORTAN_STRACE;
  if (strace.empty()) GTEST_SKIP() << "strace is missing";
  TemporaryFolder scratch;
  const auto home = scratch.path() / "home";
  make_first_run_files(home / ".local" / "share" / "vortan");
  const auto data = scratch.path() / "data";
  std::filesystem::copy(default_data_directory(), data, std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(scratch.path() / "a");
  std::filesystem::create_directories(scratch.path() / "b");
  const auto trace = scratch.path() / "a" / "strace.txt";
  const ProgramRun first{.arguments = test_support::strace_arguments(
                             {"-f", "-o", trace.string(), "-P", (data / "GFX" / "GFXLIST.LST").string(), "-e",
                              "trace=openat", "-e", "inject=openat:signal=STOP:when=1"},
                             {VORTAN_PROGRAM, "--skip-intro"}),
                         .script = "at 0.3 type {ENTER}\nat 3 quit\n",  // New game: level 1
                         .print_log = "prints.log",
                         .data_directory = data,
                         .home = home};
  ProgramRun second = first;
  second.arguments = {"--skip-intro"};
  second.script = "at 0.3 type {DOWN}{ENTER}\nat 3 quit\n";  // practice level 1
  Running a(strace, scratch.path() / "a", first);
  const pid_t game = stopped_process(a, trace);
  ASSERT_NE(game, 0) << "the first launcher's game never loaded its pictures: " << a.errors();
  Running b(VORTAN_PROGRAM, scratch.path() / "b", second);
  // The second waits for the first, or (before the first held the folder
  // from its write to its game's read) went through at once.
  b.reaches_the_lock();
  ::kill(game, SIGCONT);
  EXPECT_EQ(a.status(), 0) << a.errors();
  EXPECT_EQ(b.status(), 0) << b.errors();
  EXPECT_EQ(level_shown(scratch.path() / "a"), "Level 1");
  EXPECT_EQ(level_shown(scratch.path() / "b"), "Practice level 1");
}

}  // namespace
}  // namespace vortan::player_files::testing
