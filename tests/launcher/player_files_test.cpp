// The player's directory: where it is, what a first run puts in it, and that
// nothing there is ever overwritten.
#include <gtest/gtest.h>

#include <stdexcept>

#include "launcher/player_files.hpp"
#include "launcher_rig.hpp"

namespace vortan::launcher::testing {
namespace {

TEST(PlayerDirectory, FollowsTheXdgVariablesElseHome) {
  struct Case {
    Environment environment;
    std::string data, settings;
  };
  const std::vector<Case> cases = {
      {{"/x/data", "/x/config", "/home/p"}, "/x/data/vortan", "/x/config/vortan/vortan.cfg"},
      {{"", "", "/home/p"}, "/home/p/.local/share/vortan", "/home/p/.config/vortan/vortan.cfg"},
      // A relative XDG folder does not count.
      {{"rel/data", "rel/config", "/home/p"}, "/home/p/.local/share/vortan", "/home/p/.config/vortan/vortan.cfg"},
      {{"/x/data", "", ""}, "/x/data/vortan", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(player_directory(c.environment), c.data);
    if (c.settings.empty()) {
      EXPECT_THROW(settings_path(c.environment), std::runtime_error);
    } else {
      EXPECT_EQ(settings_path(c.environment), c.settings);
    }
  }
  EXPECT_THROW(player_directory(Environment{}), std::runtime_error);
}

TEST(PlayerDirectory, FirstRunMakesTheFilesTheProgramsExpect) {
  TemporaryFolder scratch;
  const auto directory = scratch.path() / "deep" / "vortan";
  const auto created = prepare_player_directory(directory);
  EXPECT_EQ(created, (std::vector<std::string>{"game.dat", "GFX\\SM.gfx", "speed.dat"}));

  // Four unset flags; ten empty slots numbered 0 to 9 with the reserved name
  // (8 characters, so no padding), level 0 and health 0, no blanks outside the
  // name; the speed of 70 as the game prints numbers: blank, digits, blank.
  EXPECT_EQ(read_file(directory / "game.dat"), "0000\r\n");
  std::string slots;
  for (char digit = '0'; digit <= '9'; ++digit) slots += std::string(1, digit) + ",\"*Nothing\",0,0\r\n";
  EXPECT_EQ(read_file(directory / "GFX" / "SM.gfx"), slots);
  EXPECT_EQ(read_file(directory / "speed.dat"), " 70 \r\n");
  // Nothing else: no temporary files left behind.
  int entries = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 3);
}

TEST(PlayerDirectory, ExistingFilesAreNeverOverwritten) {
  TemporaryFolder scratch;
  const auto directory = scratch.path() / "vortan";
  prepare_player_directory(directory);
  write_file(directory / "game.dat", "1101\r\n");
  write_file(directory / "speed.dat", "-10 \r\n");
  std::filesystem::remove(directory / "GFX" / "SM.gfx");

  // Only the missing file comes back.
  EXPECT_EQ(prepare_player_directory(directory), (std::vector<std::string>{"GFX\\SM.gfx"}));
  EXPECT_EQ(read_file(directory / "game.dat"), "1101\r\n");
  EXPECT_EQ(read_file(directory / "speed.dat"), "-10 \r\n");
  EXPECT_EQ(prepare_player_directory(directory), std::vector<std::string>{});
}

TEST(PlayerDirectory, NamesInAnotherCaseCountAsThere) {
  // The programs find "gfx\sm.gfx" and "GFX\SM.gfx" alike; so does the first run.
  TemporaryFolder scratch;
  const auto directory = scratch.path() / "vortan";
  write_file(directory / "gfx" / "sm.gfx", "saved\r\n");
  write_file(directory / "GAME.DAT", "0001\r\n");
  EXPECT_EQ(prepare_player_directory(directory), (std::vector<std::string>{"speed.dat"}));
  EXPECT_FALSE(std::filesystem::exists(directory / "GFX"));
  EXPECT_FALSE(std::filesystem::exists(directory / "game.dat"));
  EXPECT_EQ(read_file(directory / "GAME.DAT"), "0001\r\n");
  EXPECT_EQ(read_file(directory / "gfx" / "sm.gfx"), "saved\r\n");
}

}  // namespace
}  // namespace vortan::launcher::testing
