// Installing a pack over an installed one of the same title, killed at each
// system call of `vortan --install-pack` in turn (strace's injection): the
// pack's folder holds the old pack or the new one whole, the player's
// progress in it kept, at once where the file system exchanges two folders
// in one step and after the next start where it cannot; and the next install
// puts the new pack in place.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "launcher/packs.hpp"
#include "launcher_rig.hpp"
#include "player_files/player_files.hpp"
#include "tests/support/program_run.hpp"
#include "vortan/file_store.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::launcher::testing {
namespace {

using test_support::ProgramRun;
using test_support::run_errors;
using test_support::run_executable;
using test_support::Running;
using test_support::strace_arguments;
using Files = std::map<std::string, std::string>;

const std::filesystem::path EXAMPLE =
    std::filesystem::path(VORTAN_SOURCE_DATADIR).parent_path() / "examples" / "first-steps.vortanpack";
const std::string STRACE = VORTAN_STRACE;
const std::set<std::string> CHANGING = {"write", "fchmod", "fsync",    "rename", "renameat2",
                                        "mkdir", "unlink", "unlinkat", "rmdir",  "exit_group"};

// Every file under `folder`, by its path inside it.
Files files_under(const std::filesystem::path& folder) {
  Files files;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = read_file(entry.path());
  }
  return files;
}

// A player with "First steps" installed and played: a flag set and a game
// saved in it; and the new version of the pack, its second level gone.
struct InstalledPack {
  explicit InstalledPack(const std::filesystem::path& home) : directory(home / ".local" / "share" / "vortan") {
    player_files::make_first_run_files(directory);
    const PackInstall install = install_pack_file(EXAMPLE, directory, VORTAN_SOURCE_DATADIR);
    EXPECT_TRUE(install.installed) << install.message;
    folder = install.folder;
    write_file(folder / "game.dat", "1000\r\n");
    std::string saves = read_file(folder / "GFX" / "SM.gfx");
    write_file(folder / "GFX" / "SM.gfx", "0,\"Ann     \",2,80\r\n" + saves.substr(saves.find('\n') + 1));
  }
  std::filesystem::path directory, folder;
};

std::string new_version() {
  std::string text = read_file(EXAMPLE);
  const std::size_t second = text.find("[levels\\level2]"), end = text.find("[end]");
  text.erase(second, end - second);
  const std::size_t description = text.find("description = ");
  text.insert(description + 14, "One room now. ");
  return text;
}

// The calls of a trace from the first that touches the packs folder that
// change what is on the disk (or force it there), and the program's end:
// each the call's name and which of that name's calls it is, counted from the
// start of the run, as strace's injection counts them. A kill on entry to
// any other call leaves what a kill on entry to the next of these leaves.
std::vector<std::pair<std::string, int>> calls_after(const std::filesystem::path& trace, const std::string& mark) {
  std::vector<std::pair<std::string, int>> calls;
  std::map<std::string, int> counts;
  const std::regex call(R"(^([a-z0-9_]+)\()");
  std::ifstream lines(trace);
  bool started = false;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, call)) continue;
    const std::string name = match[1];
    const int count = ++counts[name];
    started = started || line.find(mark) != std::string::npos;
    const bool changes = CHANGING.contains(name) || (name == "openat" && line.find("O_CREAT") != std::string::npos);
    if (started && changes) calls.emplace_back(name, count);
  }
  return calls;
}

struct Trials {
  int calls = 0, killed = 0, missed = 0, failed = 0;
  int mended = 0;  // a kill left neither pack, and the next start put one back
};

// Every trial of one way of running: `injected` is strace's injection kept
// in every run (none, or one that makes the file system unable to exchange).
Trials kill_at_every_call(const std::string& injected, bool whole_at_once) {
  Trials trials;
  TemporaryFolder scratch;
  const auto pack = scratch.path() / "new.vortanpack";
  write_file(pack, new_version());
  const auto home = [&](const std::string& name) { return scratch.path() / name / "home"; };
  const auto install = [&](const std::string& name, std::vector<std::string> strace_options) {
    const auto logs = scratch.path() / name;
    if (strace_options.empty()) {
      return run_executable(VORTAN_PROGRAM, logs, {.arguments = {"--install-pack", pack.string()}, .home = home(name)});
    }
    if (!injected.empty()) strace_options.insert(strace_options.end(), {"-e", injected});
    return run_executable(
        STRACE, logs,
        {.arguments = strace_arguments(strace_options, {VORTAN_PROGRAM, "--install-pack", pack.string()}),
         .home = home(name)});
  };

  // The run without a kill: its calls, and the pack as the player has it after.
  const InstalledPack reference(home("reference"));
  const Files old_files = files_under(reference.folder);
  const auto trace = scratch.path() / "trace.txt";
  EXPECT_EQ(install("reference", {"-o", trace.string()}), 0) << run_errors(scratch.path() / "reference");
  const Files new_files = files_under(reference.folder);
  EXPECT_NE(new_files, old_files);
  EXPECT_EQ(new_files.at("game.dat"), old_files.at("game.dat")) << "the progress is kept";
  EXPECT_EQ(new_files.at("GFX/SM.gfx"), old_files.at("GFX/SM.gfx")) << "the saved games are kept";
  EXPECT_EQ(new_files.count("levels/level2"), 0u);

  const auto calls = calls_after(trace, (reference.directory / PACKS_FOLDER).string());
  trials.calls = static_cast<int>(calls.size());
  if (!injected.empty()) --trials.calls;  // the injected call, skipped below
  for (const auto& [call, count] : calls) {
    // The call injected in every run fails at once: a kill on entry to it is
    // a kill on entry to the next.
    if (injected.starts_with("inject=" + call + ":")) continue;
    const std::string trial = call + "#" + std::to_string(count);
    std::filesystem::remove_all(scratch.path() / "trial");
    const InstalledPack player(home("trial"));
    const int status = install("trial", {"-e", "inject=" + call + ":signal=KILL:when=" + std::to_string(count)});
    if (status != -1) {
      ++trials.missed;  // the run ended before the call it aimed at
      ADD_FAILURE() << trial << ": not killed (status " << status << ")";
      continue;
    }
    ++trials.killed;
    const Files at_once = files_under(player.folder);
    const bool whole = at_once == old_files || at_once == new_files;
    if (whole_at_once && !whole) {
      ++trials.failed;
      ADD_FAILURE() << trial << ": right after the kill the pack is neither the old one nor the new";
    }
    // The next start puts back what the kill left half done.
    const int start = run_executable(VORTAN_PROGRAM, scratch.path() / "trial",
                                     {.arguments = {"--skip-intro"}, .script = "at 1 quit\n", .home = home("trial")});
    const Files after_start = files_under(player.folder);
    if (start != 0 || (after_start != old_files && after_start != new_files)) {
      ++trials.failed;
      ADD_FAILURE() << trial << ": after the next start (status " << start
                    << ") the pack is neither the old one nor the new: " << run_errors(scratch.path() / "trial");
    } else if (!whole) {
      ++trials.mended;
    }
    const int again = install("trial", {});
    const Files reinstalled = files_under(player.folder);
    std::vector<std::string> in_packs;
    for (const auto& entry : std::filesystem::directory_iterator(player.directory / PACKS_FOLDER)) {
      in_packs.push_back(entry.path().filename().string());
    }
    if (again != 0 || reinstalled != new_files || in_packs != std::vector<std::string>{"first-steps"}) {
      ++trials.failed;
      ADD_FAILURE() << trial << ": the next install (status " << again << ") did not leave the new pack alone";
    }
  }
  std::printf("%d calls, %d killed, %d missed, %d failed, %d mended at the next start\n", trials.calls, trials.killed,
              trials.missed, trials.failed, trials.mended);
  return trials;
}

// A game of the pack saving while the pack is installed again: the install
// waits for the game's lock on the pack's folder, and the save is kept.
TEST(PackInstallFaults, AnInstallWaitsForAGameOfThePackAndKeepsItsSave) {
  TemporaryFolder scratch;
  const InstalledPack player(scratch.path() / "home");
  const auto pack = scratch.path() / "new.vortanpack";
  write_file(pack, new_version());
  std::filesystem::create_directories(scratch.path() / "logs");
  std::string saves = read_file(player.folder / "GFX" / "SM.gfx");
  saves.replace(saves.find("5,\"*Nothing\",0,0"), 16, "5,\"Bob     \",1,90");
  {
    std::optional<FolderLock> game(std::in_place, player.folder);
    Running install(VORTAN_PROGRAM, scratch.path() / "logs",
                    {.arguments = {"--install-pack", pack.string()}, .home = scratch.path() / "home"});
    ASSERT_TRUE(install.reaches_the_lock()) << install.errors();
    EXPECT_EQ(read_file(player.folder / INSTALLED_PACK_FILE), read_file(EXAMPLE)) << "nothing was replaced meanwhile";
    write_file_safely(player.folder, "GFX\\SM.gfx", saves);
    game.reset();
    EXPECT_EQ(install.status(), 0) << install.errors();
  }
  EXPECT_EQ(read_file(player.folder / INSTALLED_PACK_FILE), new_version());
  EXPECT_EQ(read_file(player.folder / "GFX" / "SM.gfx"), saves);
}

TEST(PackInstallFaults, AKillAtEveryCallLeavesTheOldPackOrTheNewWhole) {
  if (STRACE.empty()) GTEST_SKIP() << "strace is missing";
  const Trials trials = kill_at_every_call("", true);
  EXPECT_GT(trials.calls, 20);
  EXPECT_EQ(trials.killed, trials.calls);
  EXPECT_EQ(trials.failed, 0);
}

// On a file system that cannot exchange two folders (renameat2 refused with
// EINVAL, as tmpfs of old kernels and some network folders do), the old
// folder is set aside for a moment; a kill then is mended at the next start.
TEST(PackInstallFaults, WhereFoldersCannotBeExchangedTheNextStartPutsTheOldPackBack) {
  if (STRACE.empty()) GTEST_SKIP() << "strace is missing";
  const Trials trials = kill_at_every_call("inject=renameat2:error=EINVAL", false);
  EXPECT_GT(trials.calls, 20);
  EXPECT_EQ(trials.killed, trials.calls);
  EXPECT_EQ(trials.failed, 0);
  EXPECT_GT(trials.mended, 0) << "no kill fell between the two renames";
}

}  // namespace
}  // namespace vortan::launcher::testing
