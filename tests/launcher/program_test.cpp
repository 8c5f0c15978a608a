// The built vortan on the headless machine, as a player runs it: a first run
// into a game and back to the menu; a recorded run played back through the
// command line; the exit statuses of the command line itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <utility>

#include "game/core/program_entry.hpp"
#include "launcher/startup_notice.hpp"
#include "launcher_rig.hpp"
#include "tests/support/logs.hpp"
#include "tests/support/program_run.hpp"
#include "title/title.hpp"

namespace vortan::launcher::testing {
namespace {

struct Outcome {
  int status = -1;
  std::string errors;  // standard error
  std::string output;  // standard output
};

class LauncherRun {
 public:
  std::filesystem::path home() const { return scratch_.path() / "home"; }
  std::filesystem::path player() const { return home() / ".local" / "share" / "vortan"; }
  std::filesystem::path settings() const { return home() / ".config" / "vortan" / "vortan.cfg"; }
  std::filesystem::path place(const std::string& name) const { return scratch_.path() / name; }

  // Runs vortan with the words in the scratch folder, as a user whose HOME is
  // home(), headless on `script`; `more` may set more (a recording, a replay).
  Outcome run(const std::vector<std::string>& words, const std::string& script,
              test_support::ProgramRun more = {}) const {
    return run_program(VORTAN_PROGRAM, words, script, std::move(more));
  }

  Outcome run_program(const char* program, const std::vector<std::string>& words, const std::string& script,
                      test_support::ProgramRun more = {}) const {
    more.arguments = words;
    more.script = script;
    more.print_log = "prints.log";
    more.data_directory = VORTAN_SOURCE_DATADIR;
    more.home = home();
    more.temporary_directory = scratch_.path();
    const int status = test_support::run_executable(program, scratch_.path(), more);
    return {status, test_support::run_errors(scratch_.path()), test_support::run_output(scratch_.path())};
  }

  // The texts printed, in order.
  std::vector<std::string> printed() const {
    return test_support::printed_texts(test_support::read_print_log(place("prints.log")));
  }

 private:
  TemporaryFolder scratch_;
};

// Index of the first print of `text` at or after `from`, or -1.
int find_print(const std::vector<std::string>& texts, const std::string& text, int from = 0) {
  for (int i = std::max(from, 0); i < static_cast<int>(texts.size()); ++i) {
    if (texts[i] == text) return i;
  }
  return -1;
}

// New game, the level intro, a walk and a step faster, Q back to the menu,
// End and Enter: Quit.
const char* const FIRST_GAME =
    "at 0.5 snapshot menu\n"
    "+0.1 type {ENTER}\n"
    "+3 snapshot intro\n"
    "+0.1 type {SPACE}\n"
    "+3 press RIGHT\n"
    "+0.6 release RIGHT\n"
    "+0.2 press UP\n"
    "+0.3 release UP\n"
    "+0.2 type .\n"
    "+0.5 snapshot level\n"
    "+0.2 type q\n"
    "+2 snapshot back\n"
    "+0.1 type {END}{ENTER}\n";

TEST(LauncherProgram, FirstRunPlaysAGameAndComesBackToTheMenu) {
  LauncherRun run;
  const Outcome outcome = run.run({"--skip-intro"}, FIRST_GAME);
  EXPECT_EQ(outcome.status, 0) << outcome.errors;

  // The first run made the player's folder and the settings file.
  EXPECT_EQ(read_file(run.player() / "game.dat"), "0000\r\n");
  EXPECT_TRUE(std::filesystem::exists(run.player() / "GFX" / "SM.gfx"));
  EXPECT_TRUE(std::filesystem::exists(run.settings()));
  // The menu asked for level 1, and the game kept its faster speed at Q.
  EXPECT_EQ(read_file(run.player() / "LW.CHK"), " 1 \r\n");
  EXPECT_EQ(read_file(run.player() / "speed.dat"), " 80 \r\n");

  // The menu, the game's intro, the game's speed message, the menu again.
  const auto texts = run.printed();
  const int menu = find_print(texts, "New game");
  const int intro = find_print(texts, "Level 1", menu);
  const int faster = find_print(texts, "Pauseloop 80*100", intro);
  const int menu_again = find_print(texts, "New game", faster);
  EXPECT_GE(menu, 0);
  EXPECT_GT(intro, menu);
  EXPECT_GT(faster, intro);
  EXPECT_GT(menu_again, faster);
  for (const char* picture : {"menu.png", "intro.png", "level.png", "back.png"}) {
    EXPECT_TRUE(std::filesystem::exists(run.place(picture))) << picture;
  }

  // A second run finds the folder as the first left it.
  const Outcome again = run.run({"--skip-intro"}, "at 0.5 type {ESC}{ENTER}\n");
  EXPECT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ(read_file(run.player() / "speed.dat"), " 80 \r\n");
  EXPECT_EQ(again.errors.find("made"), std::string::npos) << again.errors;
}

// The example pack installed with --install-pack, then played from the list
// of packs to its first level's code: the route of that level, moved to the
// moment the pack's intro waits for its key, with the code that intro shows.
// The shipped set's files are the same bytes after it.
TEST(LauncherProgram, AnInstalledPackPlaysItsFirstLevelToTheCode) {
  const std::filesystem::path source = std::filesystem::path(VORTAN_SOURCE_DATADIR).parent_path();
  LauncherRun run;
  const Outcome installed = run.run({"--install-pack", (source / "examples" / "first-steps.vortanpack").string()}, "");
  ASSERT_EQ(installed.status, 0) << installed.errors;
  EXPECT_NE(installed.errors.find("installed \"First steps\" by The Vortan team (2 levels)"), std::string::npos)
      << installed.errors;
  auto shipped_files = [&] {
    auto files = test_support::folder_contents(run.player());
    std::erase_if(files, [](const auto& file) { return file.first.rfind("packs", 0) == 0; });
    return files;
  };
  const auto before = shipped_files();

  // The list of packs, the second one, New game; the intro's key at 3 s.
  const std::string to_intro = "at 0.5 type {DOWN}\n+0.3 type {ENTER}\n+0.5 type {ENTER}\n";
  const double intro_key = 3;
  ASSERT_EQ(run.run({"--skip-intro"}, to_intro + "at 2.9 quit\n").status, 0);
  const std::vector<std::string> shown = run.printed();
  const auto code_line = std::find_if(shown.begin(), shown.end(),
                                      [](const std::string& text) { return text.rfind("Level code:", 0) == 0; });
  ASSERT_NE(code_line, shown.end());
  const std::string code = code_line->substr(11);
  ASSERT_EQ(code.size(), 4u);

  // The route's lines "at T ..." from its first key on, moved to the intro's
  // key; its typed code replaced by this one.
  std::istringstream route(read_file(source / "tests" / "launcher" / "fixtures" / "first-steps-level1.script"));
  std::string script = to_intro;
  double shift = -1;
  for (std::string line; std::getline(route, line);) {
    if (line.rfind("at ", 0) != 0) continue;
    std::istringstream words(line.substr(3));
    double time = 0;
    std::string rest;
    words >> time;
    std::getline(words, rest);
    if (shift < 0) shift = intro_key - time;
    if (rest.rfind(" type ", 0) == 0) rest = " type " + code + "{ENTER}";
    char at[32];
    std::snprintf(at, sizeof at, "at %.9f", time + shift);
    script += at + rest + "\n";
  }
  const Outcome played = run.run({"--skip-intro"}, script);
  EXPECT_EQ(played.status, 0) << played.errors;
  const std::vector<std::string> texts = run.printed();
  const int correct = find_print(texts, "Correct!");
  ASSERT_GE(correct, 0) << "the pack's level 1 was not beaten";
  EXPECT_EQ(find_print(texts, "Incorrect!"), -1);
  EXPECT_GT(find_print(texts, "Level 2", correct), correct) << "the pack did not go on to its level 2";
  EXPECT_EQ(shipped_files(), before);
}

// --pack FILE plays a pack without installing it: its own menu at once (no
// list), its level 1, and nothing of it in the player's folder.
TEST(LauncherProgram, APackIsTriedWithoutInstallingIt) {
  const std::filesystem::path source = std::filesystem::path(VORTAN_SOURCE_DATADIR).parent_path();
  LauncherRun run;
  ASSERT_EQ(run.run({"--skip-intro"}, "at 0.5 quit\n").status, 0);
  const auto before = test_support::folder_contents(run.player());
  const Outcome tried = run.run({"--skip-intro", "--pack", (source / "examples" / "first-steps.vortanpack").string()},
                                "at 0.5 type {ENTER}\n+2 type {SPACE}\n+2 type q\n+1 quit\n");
  EXPECT_EQ(tried.status, 0) << tried.errors;
  const std::vector<std::string> texts = run.printed();
  EXPECT_EQ(find_print(texts, "Level packs"), -1);
  const int heading = find_print(texts, "First steps");
  ASSERT_GE(heading, 0);
  EXPECT_GT(find_print(texts, "Level 1", heading), heading);
  EXPECT_EQ(test_support::folder_contents(run.player()), before);

  // A pack with a fault is refused before anything is shown.
  const std::filesystem::path cut = run.place("cut.vortanpack");
  write_file(cut, read_file(source / "examples" / "first-steps.vortanpack").substr(0, 200));
  const Outcome refused = run.run({"--skip-intro", "--pack", cut.string()}, "at 0.5 quit\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("cut.vortanpack: is damaged"), std::string::npos) << refused.errors;
}

TEST(LauncherProgram, TheLogoAndTitleComeFirstAndAKeySkipsEach) {
  LauncherRun run;
  // A key during the logo; one during the title once its credit is up (about
  // six seconds in); then Esc and Enter: Quit.
  const Outcome outcome = run.run({}, "at 2 type x\n+9 type x\n+1 type {ESC}{ENTER}\n");
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  const auto texts = run.printed();
  const int logo = find_print(texts, "Mol-Dravo");
  const int title = find_print(texts, std::string(title::CREDIT_LINE), logo);
  EXPECT_GE(logo, 0);
  EXPECT_GT(title, logo) << "the title did not run, or not with its token";
  EXPECT_GT(find_print(texts, "New game", title), title);
  // The key ended the logo before its second half.
  EXPECT_EQ(find_print(texts, "Vortan... If you can..."), -1);
}

TEST(LauncherProgram, ARecordedRunPlaysBackToTheSameFiles) {
  LauncherRun run;
  const auto recording = run.place("first.rec").string();
  ASSERT_EQ(run.run({"--skip-intro", "--record", recording}, FIRST_GAME).status, 0);

  // The replay needs no script of its own; its presenter just must not end it.
  const Outcome replay = run.run({"--replay", recording}, "at 100000 quit\n");
  EXPECT_EQ(replay.status, 0) << replay.errors;
  EXPECT_NE(replay.errors.find("the replay ended where the recording did"), std::string::npos) << replay.errors;
  std::filesystem::path folder;
  for (const auto& entry : std::filesystem::directory_iterator(run.place(""))) {
    if (entry.path().filename().string().rfind("vortan-replay-", 0) == 0) folder = entry.path();
  }
  ASSERT_FALSE(folder.empty());
  for (const char* name : {"game.dat", "speed.dat", "LW.CHK", "GFX/SM.gfx"}) {
    EXPECT_EQ(read_file(folder / name), read_file(run.player() / name)) << name;
  }
  EXPECT_EQ(read_file(folder / "speed.dat"), " 80 \r\n");
}

// A start file the recording cannot take (over the readers' bound) ends the
// run before any recording is begun: nothing is left, and a recording of that
// name made before is kept. A recording cut short says so when replayed.
TEST(LauncherProgram, ARecordingThatFailsLeavesNothingAndACutOneSaysSo) {
  LauncherRun run;
  const auto recording = run.place("first.rec");
  ASSERT_EQ(run.run({"--skip-intro", "--record", recording.string()}, FIRST_GAME).status, 0);
  const std::string whole = read_file(recording);
  const std::string saves = read_file(run.player() / "GFX" / "SM.gfx");
  write_file(run.player() / "GFX" / "SM.gfx", saves + std::string(2'000'000, ' '));
  const auto failed = run.place("failed.rec");
  for (const auto& path : {failed, recording}) {
    const Outcome outcome = run.run({"--skip-intro", "--record", path.string()}, FIRST_GAME);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_NE(outcome.errors.find("File too large"), std::string::npos) << outcome.errors;
  }
  EXPECT_FALSE(std::filesystem::exists(failed));
  EXPECT_EQ(read_file(recording), whole);

  // Cut in the middle of its calls, as a kill of the recorder leaves it.
  write_file(run.player() / "GFX" / "SM.gfx", saves);
  write_file(recording, whole.substr(0, whole.rfind('\n', whole.size() / 2) + 1));
  const Outcome cut = run.run({"--replay", recording.string()}, "at 100000 quit\n");
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.errors.find("the recording is incomplete: it was cut short before its end line"), std::string::npos)
      << cut.errors;
}

TEST(LauncherProgram, ASingleProgramIsRecordedAndReplayedThroughTheEnvironment) {
  LauncherRun run;
  write_file(run.place("LW.CHK"), " 1 \r\n");
  write_file(run.place("speed.dat"), " 70 \r\n");
  const std::string token(game::START_TOKEN);
  const std::string game_script = "at 3 type {SPACE}\n+3 press RIGHT\n+0.5 release RIGHT\n+0.2 type ..\n+0.5 type q\n";
  const Outcome recorded = run.run_program(VORTAN1_PROGRAM, {token}, game_script, {.record = "game.rec"});
  ASSERT_EQ(recorded.status, 0) << recorded.errors;
  ASSERT_EQ(read_file(run.place("speed.dat")), " 90 \r\n");
  const auto recorded_prints = run.printed();

  // Back to the starting speed; the replay's presenter has keys of its own,
  // which do not count.
  write_file(run.place("speed.dat"), " 70 \r\n");
  const Outcome replayed =
      run.run_program(VORTAN1_PROGRAM, {token}, "at 1 type q\nat 100000 quit\n", {.replay = "game.rec"});
  EXPECT_EQ(replayed.status, 0) << replayed.errors;
  EXPECT_EQ(replayed.errors.find("replay"), std::string::npos) << replayed.errors;
  EXPECT_EQ(read_file(run.place("speed.dat")), " 90 \r\n");
  EXPECT_EQ(run.printed(), recorded_prints);
  EXPECT_NE(find_print(recorded_prints, "Pauseloop 90*100"), -1);
}

// Reported on standard error and, for a player started from the desktop, in
// the window before the menu, until a key; a start without problems goes
// straight to the menu.
TEST(LauncherProgram, SettingsProblemsAreReportedButNeverStopThePlayer) {
  LauncherRun run;
  write_file(run.settings(), "scale = 2\nwobble = 3\nvolume = loud\n");
  const Outcome outcome = run.run({"--skip-intro"}, "at 0.5 type {SPACE}\n+1 type {ESC}{ENTER}\n");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_NE(outcome.errors.find("vortan.cfg:2: unknown setting \"wobble\"; ignored"), std::string::npos)
      << outcome.errors;
  EXPECT_NE(outcome.errors.find("vortan.cfg:3: "), std::string::npos) << outcome.errors;
  EXPECT_EQ(read_file(run.settings()), "scale = 2\nwobble = 3\nvolume = loud\n");
  const std::vector<std::string> shown = run.printed();
  const int heading = find_print(shown, "Vortan found problems as it started:");
  ASSERT_NE(heading, -1);
  const int key = find_print(shown, "Press a key for the menu", heading);
  ASSERT_NE(key, -1);
  // The lines between are the two problems standard error names, wrapped.
  std::vector<std::string> problems;
  std::istringstream errors(outcome.errors);
  for (std::string line; std::getline(errors, line);) {
    if (line.find("vortan.cfg:") != std::string::npos) problems.push_back(line.substr(line.find(' ') + 1));
  }
  ASSERT_EQ(problems.size(), 2u) << outcome.errors;
  EXPECT_EQ(std::vector<std::string>(shown.begin() + heading + 1, shown.begin() + key), notice_lines(problems));
  EXPECT_NE(find_print(shown, "Arrows choose  Enter starts  Esc back", key), -1) << "the menu after the key";

  LauncherRun clean;
  write_file(clean.settings(), "scale = 2\n");
  EXPECT_EQ(clean.run({"--skip-intro"}, "at 0.5 type {ESC}{ENTER}\n").status, 0);
  EXPECT_EQ(find_print(clean.printed(), "Vortan found problems as it started:"), -1);
  EXPECT_NE(find_print(clean.printed(), "Arrows choose  Enter starts  Esc back"), -1);
}

TEST(LauncherProgram, CommandLineMistakesAndQuestions) {
  LauncherRun run;
  const Outcome bad = run.run({"--scale", "many"}, "");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.errors.find("--help"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(run.player())) << "nothing is made for a bad command line";
  const Outcome help = run.run({"--help"}, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: vortan", 0), 0u) << help.output;
  const Outcome version = run.run({"--version"}, "");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("vortan ", 0), 0u) << version.output;
  const Outcome missing = run.run({"--replay", "nothing.rec"}, "");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.errors.find("File not found"), std::string::npos) << missing.errors;
}

}  // namespace
}  // namespace vortan::launcher::testing
