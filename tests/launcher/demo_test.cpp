// The idle menu's demo: after 30 seconds untouched the game plays a shipped
// route by itself under "Press a key", a key or a click brings the menu back
// at once, the next demo plays another level, the player's files are never
// written, and the setting turns it off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "launcher/demo.hpp"
#include "launcher_rig.hpp"

namespace vortan::launcher::testing {
namespace {

struct DemoRun {
  std::vector<Print> prints;
  bool player_files_untouched = false;
};

DemoRun run_menu_idle(const std::string& script, bool demo = true) {
  PlayerHome home;
  const auto before = test_support::folder_contents(home.directory);
  PrintKeepingBackend backend(headless_backend(home.scratch.path(), script));
  SessionOptions options;
  options.skip_intro = true;
  options.demo = demo;
  EXPECT_EQ(run_session(backend, home.places(), options), 0);
  return {backend.prints, test_support::folder_contents(home.directory) == before};
}

// The times at which `text` was printed.
std::vector<double> times_of(const std::vector<Print>& prints, std::string_view text) {
  std::vector<double> times;
  for (const Print& print : prints) {
    if (print.text == text) times.push_back(print.time);
  }
  return times;
}

TEST(Demo, StartsAfterThirtySecondsUntouchedAndAKeyOrAClickEndsIt) {
  // A key 5 seconds into the demo, long before level 1's route reaches the
  // exit; or a click then, after the mouse moved alone (the demo plays on).
  for (const char* end :
       {"at 35 press SPACE\n+0.05 release SPACE\n", "at 33 move 100 100\n+0.5 move 200 150\nat 35 click 5 5\n"}) {
    SCOPED_TRACE(end);
    const DemoRun run = run_menu_idle(std::string(end) + "at 40 quit\n");
    const std::vector<double> notices = times_of(run.prints, DEMO_NOTICE);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_GE(notices[0], DEMO_AFTER_SECONDS);
    EXPECT_LT(notices[0], DEMO_AFTER_SECONDS + 0.5);
    const Print* notice = last_print(run.prints, DEMO_NOTICE);
    EXPECT_EQ(notice->row, 25);
    // The game plays level 1 from its intro.
    const std::vector<double> intros = times_of(run.prints, "Level 1");
    ASSERT_FALSE(intros.empty());
    EXPECT_GE(intros.front(), DEMO_AFTER_SECONDS);
    EXPECT_TRUE(times_of(run.prints, "Correct!").empty());
    // The menu is back at once, and nothing of the game came after it.
    const std::vector<double> menus = times_of(run.prints, "New game");
    ASSERT_GE(menus.size(), 2u);
    EXPECT_LT(menus[menus.size() - 2], DEMO_AFTER_SECONDS);
    EXPECT_GE(menus.back(), 35);
    EXPECT_LT(menus.back(), 35.1);
    EXPECT_TRUE(run.player_files_untouched);
  }
}

TEST(Demo, PlaysTheRouteToTheExitThenTheNextDemoPlaysAnotherLevel) {
  // Level 1's route takes about 16 s; the second demo starts 30 s after the
  // menu came back.
  const DemoRun run = run_menu_idle("at 90 press SPACE\n+0.05 release SPACE\nat 91 quit\n");
  EXPECT_EQ(times_of(run.prints, DEMO_NOTICE).size(), 2u);
  const std::vector<double> correct = times_of(run.prints, "Correct!");
  ASSERT_FALSE(correct.empty()) << "the route of level 1 did not win in the demo";
  EXPECT_TRUE(times_of(run.prints, "Incorrect!").empty());
  const std::vector<double> second = times_of(run.prints, "Level 2");
  // Level 2's intro shows once after level 1 is beaten, and again as the
  // second demo starts.
  ASSERT_EQ(second.size(), 2u);
  EXPECT_GT(second.back(), correct[0] + DEMO_AFTER_SECONDS);
  EXPECT_TRUE(run.player_files_untouched);
}

TEST(Demo, TheSettingTurnsItOff) {
  const DemoRun run = run_menu_idle("at 70 quit\n", false);
  EXPECT_TRUE(times_of(run.prints, DEMO_NOTICE).empty());
  EXPECT_TRUE(times_of(run.prints, "Level 1").empty());
}

TEST(Demo, KeysThatAreNotTheMenusStillCountAsTouching) {
  // A letter at 20 s moves nothing, but the menu was touched: no demo at 30;
  // the same for the mouse moved where no entry is.
  for (const char* touch : {"at 20 press A\n+0.05 release A\n", "at 20 move 300 20\n"}) {
    const DemoRun run = run_menu_idle(std::string(touch) + "at 45 quit\n");
    EXPECT_TRUE(times_of(run.prints, DEMO_NOTICE).empty()) << touch;
  }
}

}  // namespace
}  // namespace vortan::launcher::testing
