// The rules of the shipped levels that only playing them shows:
// - a safe start: a player who stands still at the start for ten seconds,
//   at the level's first pass or put back there by a death whenever what is
//   held and switched has changed, is never hit;
// - no tedium: no route spends more than half its passes standing (the
//   figure its header records, which the route tests hold to the game).
#include <gtest/gtest.h>

#include <optional>

#include "routes/route_run.hpp"
#include "tests/tools/route_header.hpp"

namespace vortan::routes {
namespace {

constexpr int LEVELS = 34;

class SafeStart : public ::testing::TestWithParam<int> {};

// Watched along the walk of a player who keeps out of fire by waiting,
// which reaches every level's exit.
TEST_P(SafeStart, StandingStillThereCostsNothing) {
  DriverSettings settings;
  settings.step_aside = false;
  settings.start_watch_seconds = 10;
  const RouteStats s = make_route(GetParam(), VORTAN_SOURCE_DATADIR, settings).stats;
  EXPECT_TRUE(s.finished) << s.failure;
  EXPECT_EQ(s.start_hits, 0) << "level " << GetParam() << ": standing at the start from pass " << s.start_hits_pass
                             << " on (a death counts as many hits)";
}

INSTANTIATE_TEST_SUITE_P(Levels, SafeStart, ::testing::Range(1, LEVELS + 1));

class NoTedium : public ::testing::TestWithParam<int> {};

TEST_P(NoTedium, TheRouteStandsAtMostHalfItsPasses) {
  const std::optional<RouteFigures> route = header_figures(route_script(GetParam()));
  ASSERT_TRUE(route);
  EXPECT_LE(2 * route->standing, route->passes)
      << "level " << GetParam() << ": the route stands " << route->standing << " of its " << route->passes << " passes";
}

INSTANTIATE_TEST_SUITE_P(Levels, NoTedium, ::testing::Range(1, LEVELS + 1));

}  // namespace
}  // namespace vortan::routes
