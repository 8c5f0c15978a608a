// The logo's pauses and its way out: frame_delay counts display refreshes and
// looks at the keyboard once at its end.
#include <gtest/gtest.h>

#include "logo/frame_delay.hpp"
#include "logo/logo.hpp"
#include "logo/logo_random.hpp"
#include "tests/logo/logo_timeline.hpp"
#include "tests/support/headless_run.hpp"

namespace vortan::logo {
namespace {

using test_support::HeadlessRun;
using testing::end_of;
using testing::middle_of;

// A space on background 0 shows nothing whatever its foreground colour, so the foreground is not
// checked.
bool text_screen_blank(const Machine& machine) {
  for (const TextCell& cell : machine.cells) {
    if (cell.character != ' ' || cell.background != 0) return false;
  }
  return true;
}

struct DelayCase {
  float seconds;
  int refreshes;
};

class LogoFrameDelay : public ::testing::TestWithParam<DelayCase> {};

// Here n is the delay times 70 refreshes a second, and one refresh is waited for each k from 1 up
// to n. For 0.02 s n is 1.4: k = 1 waits, k = 2 is past n, so the delay is one refresh.
TEST_P(LogoFrameDelay, WaitsWholeRefreshesWhileKIsAtMostN) {
  // The scripted quit lies far beyond the longest delay and only cuts off a run that fails to end.
  HeadlessRun run("at 60 quit\n");
  Services& services = run.services();
  services.wait_display_refresh();  // start on a refresh boundary
  const double start = run.now();
  frame_delay(services, GetParam().seconds);
  // Elapsed seconds times 70 gives refreshes. The tolerance is a hundredth of one, so a wait too
  // many or too few fails.
  EXPECT_NEAR((run.now() - start) * 70.0, GetParam().refreshes, 0.01);
}

INSTANTIATE_TEST_SUITE_P(LogoDelays, LogoFrameDelay,
                         ::testing::Values(DelayCase{0.02f, 1},  // n = 1.4
                                           DelayCase{0.08f, 5},  // n = 5.6
                                           DelayCase{1.0f, 70}, DelayCase{2.0f, 140},
                                           DelayCase{0.01f, 0}));  // n = 0.7: no wait at all

TEST(LogoFrameDelayKey, WaitsFirstThenEndsOnAClearedTextScreen) {
  HeadlessRun run("at 60 quit\n");
  Services& services = run.services();
  // Forty columns, leftover text and the graphics screen are all unlike the expected end state, so
  // mode, width and clearing are each really tested.
  services.set_text_width(40);
  services.print_text("left over", Ending::NEWLINE);
  services.enter_graphics_screen();
  // Both keys are down before the delay starts, yet the full 5 refreshes must pass: the keyboard
  // is looked at after the wait, not during it.
  services.machine().key_down(0x39, " ");
  services.machine().key_down(0x1E, "a");
  services.wait_display_refresh();
  const double start = run.now();
  bool ended = false;
  try {
    // With a key waiting, frame_delay does not return but throws ProgramEnd, which carries the
    // exit status.
    frame_delay(services, 0.08f);
  } catch (const ProgramEnd& end) {
    ended = true;
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_TRUE(ended);
  EXPECT_NEAR((run.now() - start) * 70.0, 5.0, 0.01);
  const Machine& machine = run.machine();
  EXPECT_EQ(machine.mode, ScreenMode::TEXT);
  EXPECT_EQ(machine.text_columns, 80);
  EXPECT_TRUE(text_screen_blank(machine));
  // One key is taken, the other is left.
  ASSERT_EQ(machine.key_queue.size(), 1u);
  EXPECT_EQ(machine.key_queue.front(), "a");
}

struct KeyCase {
  const char* moment;
  int press_refresh;  // the key goes down in the middle of this refresh
  int end_refresh;    // the last refresh of the frame_delay in progress
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Failures then show the moment's name instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.moment; }

class LogoKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(LogoKey, EndsTheProgramAtTheEndOfTheFrameDelayInProgress) {
  const KeyCase& key = GetParam();
  // Pressing in the middle of a refresh keeps clear of the boundaries, where a tiny rounding error
  // could move the key into the neighbouring refresh.
  HeadlessRun run("at " + std::to_string(middle_of(key.press_refresh)) + " press SPACE\n" +
                  "+0.005 release SPACE\nat 60 quit\n");
  EXPECT_EQ(run.run(run_logo), 0);
  // In the one-second pause the key goes down at offset 3, but the program ends after offset 69,
  // the last of that delay's 70 refreshes.
  EXPECT_NEAR(run.now(), end_of(key.end_refresh), 0.001);
  const Machine& machine = run.machine();
  EXPECT_EQ(machine.mode, ScreenMode::TEXT);
  EXPECT_EQ(machine.text_columns, 80);
  EXPECT_TRUE(text_screen_blank(machine));
  // The space that ended the program has been taken from the queue, so it is not left over for
  // whatever reads keys next.
  EXPECT_TRUE(machine.key_queue.empty());
}

INSTANTIATE_TEST_SUITE_P(
    LogoKeyMoments, LogoKey,
    ::testing::Values(KeyCase{"second burst of static", 7, 10}, KeyCase{"bands of static", 18, 20},
                      KeyCase{"left sweep", testing::SWEEP_LEFT_FIRST + 37, testing::SWEEP_LEFT_FIRST + 37},
                      KeyCase{"one-second pause", testing::PAUSE_FIRST + 3, testing::PAUSE_FIRST + 69},
                      KeyCase{"two-second pause", testing::HOLD_FIRST + 10, testing::HOLD_FIRST + 139},
                      KeyCase{"last static", testing::LAST_STATIC_FIRST + 1, testing::LAST_STATIC_FIRST + 4}),
    [](const ::testing::TestParamInfo<KeyCase>& test_info) {
      // Test names may hold only letters, digits and underscores, so "one-second pause" becomes
      // "one_second_pause". Moments must still differ after this change.
      std::string name = test_info.param.moment;
      for (char& c : name)
        if (c == ' ' || c == '-') c = '_';
      return name;
    });

TEST(LogoQuit, ClosedWindowEndsOnTheClearedTextScreen) {
  HeadlessRun run("at 3 quit\n");
  EXPECT_EQ(run.run(run_logo), 0);
  // The quit comes at 3 s and must take effect within a tenth of a second, long before the
  // animation would end by itself.
  EXPECT_LT(run.now(), 3.1);
  EXPECT_EQ(run.machine().mode, ScreenMode::TEXT);
  EXPECT_TRUE(text_screen_blank(run.machine()));
}

TEST(LogoRandomTest, IsTheServicesGeneratorBeforeAnySeeding) {
  LogoRandom random;
  EXPECT_NEAR(random.next_random(), 0.7055475f, 5e-8);
  HeadlessRun run("at 60 quit\n");
  // A fresh generator is needed, since random has already given its first number. Equality is
  // exact because one differing value would shift or change the dots drawn later.
  LogoRandom again;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(again.next_random(), run.services().random_real()) << "number " << i + 1;
  }
}

}  // namespace
}  // namespace vortan::logo
