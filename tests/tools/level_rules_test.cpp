// The rules of the shipped levels that only playing them shows:
// - a safe start: a player who stands still at the start for ten seconds,
//   at the level's first pass or put back there by a death whenever what is
//   held and switched has changed, is never hit;
// - no tedium: no route spends more than half its passes standing (the
//   figure its header records, which the route tests hold to the game);
// - nothing worn away: no terminal or exit pixel goes black along the walk;
// - a curve of danger: the hits and deaths of a walk that never dodges and
//   the length of the careful route rise group by group, with no spike.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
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

using Dangers = std::array<double, UNBEATABLE + 1>;  // by level number, [0] unused

// A level more than this many times the mean of its neighbours' dangers is a
// spike: the player meets a wall of fire between two easy levels.
constexpr double SPIKE = 1.5;

// What breaks the curve, one line a fault. Levels 1 to 30 in groups of five:
// each group's median is above the one before; every level lies between
// the median of the group before its own and that of the group after (the
// levels of the last group below level 31); no level is more than SPIKE
// times the mean of the levels beside it (1 and 30 against their one
// neighbour among 1 to 30); level 31 is the most dangerous of all.
std::vector<std::string> curve_faults(const Dangers& d) {
  std::vector<std::string> faults;
  const auto at = [&d](int level) { return d[static_cast<std::size_t>(level)]; };
  std::vector<double> medians;
  for (int first = 1; first <= MAIN_LEVELS; first += GROUP) {
    medians.push_back(median({d.begin() + first, d.begin() + first + GROUP}));
  }
  for (std::size_t g = 1; g < medians.size(); ++g) {
    if (medians[g] <= medians[g - 1]) {
      faults.push_back("the median of group " + std::to_string(g + 1) + " is not above group " + std::to_string(g) +
                       "'s");
    }
  }
  for (int level = 1; level <= MAIN_LEVELS; ++level) {
    const auto g = static_cast<std::size_t>((level - 1) / GROUP);
    const std::string name = "level " + std::to_string(level) + " (" + std::to_string(at(level)) + ")";
    if (g > 0 && at(level) < medians[g - 1]) faults.push_back(name + " lies below the median of the group before");
    if (g + 1 < medians.size() && at(level) > medians[g + 1]) {
      faults.push_back(name + " lies above the median of the group after");
    }
    const double beside = level == 1             ? at(2)
                          : level == MAIN_LEVELS ? at(MAIN_LEVELS - 1)
                                                 : (at(level - 1) + at(level + 1)) / 2;
    if (at(level) > SPIKE * beside) faults.push_back(name + " is a spike against the levels beside it");
    if (at(level) >= at(UNBEATABLE)) faults.push_back(name + " is as dangerous as level 31");
  }
  return faults;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST(DangerCurve, RisesGroupByGroup) {
  Dangers d{};
  for (int level = 1; level <= UNBEATABLE; ++level) {
    const std::optional<RouteFigures> route = header_figures(route_script(level));
    ASSERT_TRUE(route) << level;
    d[static_cast<std::size_t>(level)] = danger(walk_without_dodging(level), route->passes);
  }
  EXPECT_EQ(joined(curve_faults(d)), "");
}

// The levels before this edition, measured the same way (docs/levels.md):
// level 13 stood nearly three times as high as its neighbours, level 21 above
// levels 26 and 27, and group 4's median below group 3's.
TEST(DangerCurve, FindsTheSpikesOfTheEditionBefore) {
  const Dangers before{0,    1.7, 1.9, 3.3, 5.4, 3.5,  5.0,  4.2, 2.6, 6.4,  10.3, 9.1,  6.9,  15.8, 3.9,  5.8,
                       13.0, 5.2, 5.9, 9.1, 4.9, 24.3, 12.5, 9.8, 8.7, 11.0, 11.5, 22.1, 28.9, 34.1, 37.9, 68.0};
  const std::string faults = joined(curve_faults(before));
  EXPECT_NE(faults.find("level 13 (15.800000) is a spike"), std::string::npos) << faults;
  EXPECT_NE(faults.find("level 21 (24.300000) is a spike"), std::string::npos) << faults;
  EXPECT_NE(faults.find("the median of group 4 is not above"), std::string::npos) << faults;
  // A curve rising evenly holds, with a level 1.4 times the mean of its
  // neighbours; at 1.6 times it is a spike.
  Dangers smooth{};
  for (int level = 1; level <= UNBEATABLE; ++level) smooth[static_cast<std::size_t>(level)] = 1.0 + level;
  smooth[12] *= 1.4;
  EXPECT_EQ(joined(curve_faults(smooth)), "");
  smooth[12] = 1.6 * (smooth[11] + smooth[13]) / 2;
  EXPECT_NE(joined(curve_faults(smooth)).find("level 12 (20.800000) is a spike"), std::string::npos);
}

}  // namespace
}  // namespace vortan::routes
