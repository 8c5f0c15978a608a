// The settings file: good lines, bad lines reported with their numbers and
// skipped, the defaults written once, the command line on top.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "launcher/settings.hpp"
#include "launcher_rig.hpp"
#include "tests/support/unprivileged.hpp"

namespace vortan::launcher::testing {
namespace {

using Aspect = WindowSettings::Aspect;

// Settings with every switch turned from its default, and the given scale,
// aspect and volume.
Settings every_switch_turned(int scale, Aspect aspect, int volume_percent) {
  // Scale, aspect and volume have more than two values, so the caller picks them and must pass
  // non-default ones if every field is to differ. Designated initialisers have to follow the order
  // in which Settings declares its fields.
  return {.scale = scale,
          .fullscreen = true,
          .aspect = aspect,
          .integer_scaling = true,
          .sound = false,
          .volume_percent = volume_percent,
          .pause_on_focus_loss = true,
          .mute_on_focus_loss = true};
}

// Each line also tries a variation in form: a key and value in other letter case, no spaces around
// the "=", a trailing comment, a CR LF ending, and the switch words yes, on, off, true and 1.
TEST(Settings, ReadsEveryKey) {
  const ParsedSettings parsed = parse_settings(
      "# a comment\n"
      "\n"
      "scale = 3\n"
      "  Fullscreen=YES   # trailing comment\n"
      "aspect = 5x6\r\n"
      "integer_scaling = on\n"
      "sound = off\n"
      "volume = 75\n"
      "pause_on_focus_loss = true\n"
      "mute_on_focus_loss = 1\n",
      "vortan.cfg");
  // The streamed message is evaluated only when the check fails, that is when problems is not
  // empty, so front() has an element to return.
  EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
  EXPECT_EQ(parsed.settings, every_switch_turned(3, Aspect::INTEGER_5X6, 75));
}

TEST(Settings, BadLinesAreReportedWithTheirNumberAndIgnored) {
  const ParsedSettings parsed = parse_settings(
      "scale = 2\n"           // 1: good
      "colour = red\n"        // 2: unknown key
      "scale = huge\n"        // 3: not a number: scale stays 2
      "just some words\n"     // 4: no "="
      "= 4\n"                 // 5: no key
      "volume = 101\n"        // 6: out of range
      "fullscreen = maybe\n"  // 7: not yes or no
      "aspect = 16:9\n"       // 8: no such aspect
      "scale = -1\n"          // 9: out of range
      "aspect = square\n",    // 10: good
      "my.cfg");
  // Each pair holds a line number and a piece of text the report must quote: the key if that is
  // unknown, the whole line if it has no usable key, otherwise the refused value.
  const std::vector<std::pair<int, std::string>> expected = {
      {2, "colour"}, {3, "huge"}, {4, "just some words"}, {5, "= 4"}, {6, "101"}, {7, "maybe"}, {8, "16:9"}, {9, "-1"}};
  // ASSERT rather than EXPECT, because the loop below indexes problems by the expected count.
  ASSERT_EQ(parsed.problems.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string& problem = parsed.problems[i];
    EXPECT_EQ(problem.rfind("my.cfg:" + std::to_string(expected[i].first) + ": ", 0), 0u) << problem;
    EXPECT_NE(problem.find(expected[i].second), std::string::npos) << problem;
    EXPECT_NE(problem.find("ignored"), std::string::npos) << problem;
  }
  EXPECT_EQ(parsed.settings, (Settings{.scale = 2, .aspect = Aspect::SQUARE_PIXELS}));
}

TEST(Settings, TheLastOfARepeatedKeyCounts) {
  EXPECT_EQ(parse_settings("volume = 10\nvolume = 20\n", "x").settings.volume_percent, 20);
}

// As a text editor may save it: a byte-order mark before the first key, and
// lines ended by a carriage return alone or by CR LF.
TEST(Settings, AByteOrderMarkAndEveryLineEndReadAsWritten) {
  for (const char* end : {"\r", "\r\n", "\n"}) {
    const ParsedSettings parsed =
        parse_settings(std::string("\xEF\xBB\xBFscale = 4") + end + "volume = 20" + end + "sound = no" + end, "x");
    EXPECT_TRUE(parsed.problems.empty()) << (parsed.problems.empty() ? "" : parsed.problems[0]);
    EXPECT_EQ(parsed.settings.scale, 4);
    EXPECT_EQ(parsed.settings.volume_percent, 20);
    EXPECT_FALSE(parsed.settings.sound);
  }
}

// A pipe or a device in its place is never waited for: the defaults, and why.
TEST(Settings, AFileThatIsNotPlainIsRefusedWithoutWaiting) {
  TemporaryFolder scratch;
  const auto path = scratch.path() / "vortan.cfg";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const ParsedSettings parsed = read_settings_file(path);
  ASSERT_EQ(parsed.problems.size(), 1u);
  EXPECT_NE(parsed.problems[0].find("vortan.cfg: cannot be read (Path/File access error: it is not a plain file)"),
            std::string::npos)
      << parsed.problems[0];
  EXPECT_EQ(parsed.settings, Settings{});
}

// A folder it cannot write in: the player is told, and no file is left. Run
// as a user without privileges (root writes anywhere).
TEST(Settings, TheDefaultFileThatCannotBeWrittenSaysWhy) {
  TemporaryFolder scratch;
  const auto folder = scratch.path() / "config";
  std::filesystem::create_directories(folder);
  const std::optional<std::string> problem = test_support::run_unprivileged(
      [&] {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        std::string why;
        const bool written = write_default_settings_file(folder / "vortan.cfg", &why);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        return written ? std::string("written") : why;
      },
      {scratch.path()});
  if (!problem) GTEST_SKIP() << "the tests run as root and cannot give up its ids here";
  EXPECT_NE(problem->find("vortan.cfg cannot be written (Permission denied)"), std::string::npos) << *problem;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(Settings, TheDefaultFileIsWrittenOnceAndReadsBackAsTheDefaults) {
  TemporaryFolder scratch;
  // The two folders above the file are not made by the test, so writing the defaults has to create
  // them.
  const auto path = scratch.path() / "config" / "vortan" / "vortan.cfg";
  EXPECT_EQ(read_settings_file(path).settings, Settings{});  // no file: defaults, quietly
  EXPECT_TRUE(read_settings_file(path).problems.empty());
  ASSERT_TRUE(write_default_settings_file(path));
  const ParsedSettings parsed = read_settings_file(path);
  EXPECT_TRUE(parsed.problems.empty());
  EXPECT_EQ(parsed.settings, Settings{});

  // Stands for a player's own edit. The second write must return false and leave the file byte for
  // byte as it is, or starting the launcher would wipe the player's choices.
  write_file(path, "scale = 4\n");
  EXPECT_FALSE(write_default_settings_file(path));
  EXPECT_EQ(read_file(path), "scale = 4\n");
  EXPECT_EQ(read_settings_file(path).settings.scale, 4);
}

TEST(Settings, EveryValueSurvivesTheWrittenForm) {
  // Volume 0 is the lowest value in use here and must come back as 0, not as a missing value
  // replaced by the default.
  const Settings changed = every_switch_turned(5, Aspect::SQUARE_PIXELS, 0);
  const ParsedSettings parsed = parse_settings(settings_file_text(changed), "written");
  EXPECT_TRUE(parsed.problems.empty());
  EXPECT_EQ(parsed.settings, changed);
}

// The generated file: every setting under a comment of its own, no comment
// that promises less than the window does, and every value, changed in the
// file, reaching the window's settings (the demo's, the session's).
TEST(Settings, EveryLineOfTheGeneratedFileReachesTheWindow) {
  const std::string text = settings_file_text(Settings{});
  EXPECT_EQ(text.find("yet"), std::string::npos) << text;
  const std::vector<std::pair<std::string, std::string>> changes = {
      {"scale", "3"},  {"fullscreen", "yes"}, {"aspect", "square"},           {"integer_scaling", "yes"},
      {"sound", "no"}, {"volume", "7"},       {"pause_on_focus_loss", "yes"}, {"mute_on_focus_loss", "yes"},
      {"demo", "no"}};
  const WindowSettings defaults = window_settings(Settings{});
  std::size_t settings_seen = 0;
  std::istringstream lines(text);
  bool comment_above = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#", 0) == 0) {
      comment_above = true;
      continue;
    }
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    ++settings_seen;
    // volume shares sound's comment, mute_on_focus_loss pause_on_focus_loss's.
    EXPECT_TRUE(comment_above || key == "volume" || key == "mute_on_focus_loss") << key << " has no comment";
    comment_above = false;
    const auto change = std::find_if(changes.begin(), changes.end(), [&](const auto& c) { return c.first == key; });
    ASSERT_NE(change, changes.end()) << "a setting the test does not know: " << key;
    std::string changed_text = text;
    changed_text.replace(changed_text.find(line), line.size(), key + " = " + change->second);
    const ParsedSettings parsed = parse_settings(changed_text, "changed");
    EXPECT_TRUE(parsed.problems.empty()) << key;
    const WindowSettings window = window_settings(parsed.settings);
    const bool differs = window.scale != defaults.scale || window.fullscreen != defaults.fullscreen ||
                         window.aspect != defaults.aspect || window.integer_scaling != defaults.integer_scaling ||
                         window.sound != defaults.sound || window.volume_percent != defaults.volume_percent ||
                         window.pause_on_focus_loss != defaults.pause_on_focus_loss ||
                         window.mute_on_focus_loss != defaults.mute_on_focus_loss ||
                         parsed.settings.demo != Settings{}.demo;
    EXPECT_TRUE(differs) << key << " = " << change->second << " does not reach the window";
  }
  EXPECT_EQ(settings_seen, changes.size());
}

TEST(Settings, CommandLineOverridesTheFileAndMapsOntoTheWindow) {
  Settings file;
  file.scale = 2;
  file.fullscreen = true;
  file.volume_percent = 30;
  file.pause_on_focus_loss = true;
  LauncherOptions options;
  // An explicit false must win over the file's true, so the option has to tell "off" from "not
  // given".
  options.fullscreen = false;  // --window
  options.aspect = Aspect::INTEGER_5X6;
  // The file leaves sound at its default, on, so the false checked below can only come from this
  // option.
  options.no_sound = true;

  const WindowSettings window = window_settings(with_options(file, options));
  EXPECT_EQ(window.scale, 2);  // not on the command line: the file's
  EXPECT_FALSE(window.fullscreen);
  EXPECT_EQ(window.aspect, Aspect::INTEGER_5X6);
  EXPECT_FALSE(window.sound);
  EXPECT_EQ(window.volume_percent, 30);
  EXPECT_TRUE(window.pause_on_focus_loss);
  // Neither the file settings nor the options above set a title; the mapping to the window
  // supplies it.
  EXPECT_EQ(window.title, "Vortan");

  // Without options nothing changes.
  EXPECT_EQ(with_options(file, LauncherOptions{}), file);
}

}  // namespace
}  // namespace vortan::launcher::testing
