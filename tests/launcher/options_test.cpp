// The command line of vortan.
#include <gtest/gtest.h>

#include <sstream>

#include "launcher/options.hpp"

namespace vortan::launcher {
namespace {

using Aspect = WindowSettings::Aspect;

// Splits at whitespace alone, so "--scale 3" becomes two arguments and "--volume=20" stays one.
// There is no quoting: a case written as a line cannot hold an argument with a space in it, nor an
// empty one.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

TEST(Options, NothingGivenChangesNothing) {
  const ParsedOptions parsed = parse_options({});
  EXPECT_TRUE(parsed.error.empty());
  EXPECT_FALSE(parsed.options.skip_intro);
  // An empty optional means the option was not given, which differs from false: --window sets
  // fullscreen to false.
  EXPECT_FALSE(parsed.options.fullscreen.has_value());
  EXPECT_FALSE(parsed.options.scale.has_value());
  EXPECT_FALSE(parsed.options.aspect.has_value());
  EXPECT_FALSE(parsed.options.no_sound);
  EXPECT_TRUE(parsed.options.record_path.empty());
  EXPECT_TRUE(parsed.options.replay_path.empty());
}

TEST(Options, EachOptionSetsItsField) {
  // Values come both as the next word (--scale 3) and after an equals sign (--volume=20), so both
  // forms are covered. --version after --help must still be read.
  const ParsedOptions parsed =
      parse_options(words("--skip-intro --fullscreen --scale 3 --square-pixels --no-sound --volume=20 "
                          "--record run.rec --replay=old.rec --help --version"));
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  const LauncherOptions& o = parsed.options;
  EXPECT_TRUE(o.skip_intro);
  // An optional compared with a plain value is unequal when empty, so this also fails if the
  // option was never stored.
  EXPECT_EQ(o.fullscreen, true);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.aspect, Aspect::SQUARE_PIXELS);
  EXPECT_TRUE(o.no_sound);
  EXPECT_EQ(o.volume_percent, 20);
  EXPECT_EQ(o.record_path, "run.rec");
  EXPECT_EQ(o.replay_path, "old.rec");
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
}

TEST(Options, EditTakesAFileOrOpensTheDefaultOne) {
  struct Case {
    const char* line;
    const char* path;
    bool skip_intro;
  };
  // The file name is optional, so the last case matters most: --skip-intro after --edit must not
  // be taken as the file. The path stays "newlevel" and the flag still counts.
  for (const Case& c : {Case{"--edit", "newlevel", false}, Case{"--edit mine", "mine", false},
                        Case{"--edit=levels/x", "levels/x", false}, Case{"--edit --skip-intro", "newlevel", true}}) {
    const ParsedOptions parsed = parse_options(words(c.line));
    ASSERT_TRUE(parsed.error.empty()) << c.line << ": " << parsed.error;
    EXPECT_TRUE(parsed.options.edit) << c.line;
    EXPECT_EQ(parsed.options.edit_path, c.path) << c.line;
    EXPECT_EQ(parsed.options.skip_intro, c.skip_intro) << c.line;
  }
  EXPECT_FALSE(parse_options(words("--skip-intro")).options.edit);
}

TEST(Options, TheLaterOfTwoContraryOptionsWins) {
  struct Case {
    std::string line;
    std::optional<bool> fullscreen;
    std::optional<Aspect> aspect;
    std::optional<int> scale;
  };
  // nullopt expects the field to stay unset, so each row also checks that its options touch
  // neither of the other two. Scale 0 is a given value, distinct from nullopt, and 16 is accepted
  // where 17 is refused below.
  const std::vector<Case> cases = {
      {"--fullscreen --window", false, std::nullopt, std::nullopt},
      {"--window --fullscreen", true, std::nullopt, std::nullopt},
      {"--square-pixels --aspect", std::nullopt, Aspect::FOUR_BY_THREE, std::nullopt},
      {"--aspect=square", std::nullopt, Aspect::SQUARE_PIXELS, std::nullopt},
      {"--aspect 5x6", std::nullopt, Aspect::INTEGER_5X6, std::nullopt},
      {"--aspect=5x6 --scale=0", std::nullopt, Aspect::INTEGER_5X6, 0},
      {"--scale 2 --scale 16", std::nullopt, std::nullopt, 16},
  };
  for (const Case& c : cases) {
    const ParsedOptions parsed = parse_options(words(c.line));
    ASSERT_TRUE(parsed.error.empty()) << c.line << ": " << parsed.error;
    EXPECT_EQ(parsed.options.fullscreen, c.fullscreen) << c.line;
    EXPECT_EQ(parsed.options.aspect, c.aspect) << c.line;
    EXPECT_EQ(parsed.options.scale, c.scale) << c.line;
  }
}

TEST(Options, MistakesAreRefusedWithAReason) {
  // Each second string is only a part of the expected error. "--scale -1" must quote "-1", which
  // shows that the word after --scale is read as its value despite the dash.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--scale", "--scale needs a value"},
      {"--scale x", "\"x\""},
      {"--scale 17", "\"17\""},
      {"--scale -1", "\"-1\""},
      {"--scale 2.5", "\"2.5\""},
      {"--aspect=wide", "\"wide\""},
      {"--volume 101", "\"101\""},
      {"--record", "--record needs a value"},
      {"--replay=", "--replay needs a file name"},
      {"--install-pack", "--install-pack needs a value"},
      {"--pack a.vortanpack --record b", "--pack cannot be recorded"},
      {"--skip-intro=yes", "--skip-intro takes no value"},
      {"--fly", "unknown option --fly"},
      {"-x", "unknown option -x"},
      {"level5", "unexpected argument \"level5\""},
      {"--edit x --record run.rec", "--edit cannot be recorded or replayed"},
      {"--replay=run.rec --edit", "--edit cannot be recorded or replayed"},
  };
  for (const auto& [line, reason] : cases) {
    const ParsedOptions parsed = parse_options(words(line));
    // A line wrongly accepted fails here too: its error is empty, and no reason in the table can
    // be found in an empty string.
    EXPECT_NE(parsed.error.find(reason), std::string::npos) << line << " gave \"" << parsed.error << "\"";
  }
}

TEST(Options, HelpNamesEveryOption) {
  const std::string help = usage_text();
  // This list is kept by hand, so a new option goes unchecked until it is added. "--install-pack"
  // cannot satisfy the search for "--pack", having a single dash before "pack".
  for (const char* option :
       {"--skip-intro", "--fullscreen", "--window", "--scale", "--aspect", "--square-pixels", "--volume", "--no-sound",
        "--record", "--replay", "--install-pack", "--pack", "--edit", "--help", "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  // rfind from position 0 can match only at the start, which makes this a prefix test that leaves
  // the version itself open.
  EXPECT_EQ(version_text().rfind("vortan ", 0), 0u);
}

}  // namespace
}  // namespace vortan::launcher
