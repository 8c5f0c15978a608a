// No spot a player must cross takes more than a third of a full health in
// one second: every level is walked, from its start at full health, by a
// player who keeps out of fire only by standing still until the moment is
// right (never by stepping aside onto a safer line), and no second of the
// walk may cost more than 33 points of health. A death counts as a whole
// health. This is what a gate whose only safe line is one pixel wide fails.
#include <gtest/gtest.h>

#include "routes/route_run.hpp"

namespace {

constexpr int MOST_IN_A_SECOND = 33;

class WaitingWalk : public ::testing::TestWithParam<int> {};

TEST_P(WaitingWalk, NoSecondCostsMoreThanAThirdOfTheHealth) {
  vortan::routes::DriverSettings settings;
  settings.step_aside = false;
  const vortan::routes::LevelRun run = vortan::routes::make_route(GetParam(), VORTAN_SOURCE_DATADIR, settings);
  const vortan::routes::RouteStats& s = run.stats;
  EXPECT_TRUE(s.failure.empty() || s.failure == "game over") << s.failure;
  EXPECT_LE(s.worst_second, MOST_IN_A_SECOND)
      << "level " << GetParam() << ": " << s.worst_second << " health lost in the second ending at (" << s.worst_x
      << ", " << s.worst_y << "); " << s.hits << " hits, " << s.deaths << " deaths in the walk";
}

INSTANTIATE_TEST_SUITE_P(Levels, WaitingWalk, ::testing::Range(1, 35));

}  // namespace
