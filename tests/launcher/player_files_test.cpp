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

}  // namespace
}  // namespace vortan::launcher::testing
