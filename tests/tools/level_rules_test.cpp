// The rules of the shipped levels that only playing them shows:
// - a safe start: a player who stands still at the start for ten seconds,
//   at the level's first pass or put back there by a death whenever what is
//   held and switched has changed, is never hit;
// - no tedium: no route spends more than half its passes standing (the
//   figure its header records, which the route tests hold to the game);
// - nothing worn away: no terminal or exit pixel goes black along the walk;
// - a curve of danger: the hits and deaths of a walk that never dodges and
//   the length of the careful route rise group by group.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "routes/route_run.hpp"
#include "tests/tools/route_header.hpp"

namespace vortan::routes {
namespace {

constexpr int LEVELS = 34, MAIN_LEVELS = 30, UNBEATABLE = 31, GROUP = 5;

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

class NothingWornAway : public ::testing::TestWithParam<int> {};

// A shot first drawn over a terminal or the exit, or an erase box or guard
// box over it, blacks out its pixels when it is erased; along the waiting
// walk none of them go black.
TEST_P(NothingWornAway, AlongTheWaitingWalk) {
  DriverSettings settings;
  settings.step_aside = false;
  const RouteStats s = make_route(GetParam(), VORTAN_SOURCE_DATADIR, settings).stats;
  EXPECT_TRUE(s.finished) << s.failure;
  EXPECT_EQ(s.worn_pixels, 0) << "level " << GetParam() << ": terminal or exit pixels worn away";
}

INSTANTIATE_TEST_SUITE_P(Levels, NothingWornAway, ::testing::Range(1, LEVELS + 1));

class NoTedium : public ::testing::TestWithParam<int> {};

TEST_P(NoTedium, TheRouteStandsAtMostHalfItsPasses) {
  const std::optional<RouteFigures> route = header_figures(route_script(GetParam()));
  ASSERT_TRUE(route);
  EXPECT_LE(2 * route->standing, route->passes)
      << "level " << GetParam() << ": the route stands " << route->standing << " of its " << route->passes << " passes";
}

INSTANTIATE_TEST_SUITE_P(Levels, NoTedium, ::testing::Range(1, LEVELS + 1));

// The walk of a player who never dodges; on the hardest levels it may end
// in a game over.
RouteStats walk_without_dodging(int level) {
  DriverSettings settings;
  settings.lookahead_passes = 0;
  RouteStats s = make_route(level, VORTAN_SOURCE_DATADIR, settings).stats;
  EXPECT_TRUE(s.finished || s.failure == "game over") << "level " << level << ": " << s.failure;
  return s;
}

// Each hit of the walk that never dodges counts 1, each of its deaths 10 (a
// life is about ten hits), and every 250 passes of the route (about 3.5
// seconds) 1.
double danger(const RouteStats& walk, long route_passes) {
  return walk.hits + 10.0 * walk.deaths + static_cast<double>(route_passes) / 250;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Levels 1 to 30 in groups of five: each group's median is above the one
// before; no level lies below the median of the group before its own, nor
// above the median of the group after the next (no spike); level 31 is the
// most dangerous of all.
TEST(DangerCurve, RisesGroupByGroup) {
  std::array<double, UNBEATABLE + 1> d{};
  for (int level = 1; level <= UNBEATABLE; ++level) {
    const std::optional<RouteFigures> route = header_figures(route_script(level));
    ASSERT_TRUE(route) << level;
    d[static_cast<std::size_t>(level)] = danger(walk_without_dodging(level), route->passes);
  }
  std::vector<double> medians;
  for (int first = 1; first <= MAIN_LEVELS; first += GROUP) {
    medians.push_back(median({d.begin() + first, d.begin() + first + GROUP}));
  }
  for (std::size_t g = 1; g < medians.size(); ++g) {
    EXPECT_GT(medians[g], medians[g - 1]) << "the median of group " << g + 1 << " is not above group " << g << "'s";
  }
  for (int level = 1; level <= MAIN_LEVELS; ++level) {
    const auto g = static_cast<std::size_t>((level - 1) / GROUP);
    const double here = d[static_cast<std::size_t>(level)];
    if (g > 0) {
      EXPECT_GE(here, medians[g - 1]) << "level " << level << " lies below the group before";
    }
    if (g + 2 < medians.size()) {
      EXPECT_LE(here, medians[g + 2]) << "level " << level << " is a spike, above the group after the next";
    }
    EXPECT_LT(here, d[UNBEATABLE]) << "level " << level << " is more dangerous than level 31";
  }
}

}  // namespace
}  // namespace vortan::routes
