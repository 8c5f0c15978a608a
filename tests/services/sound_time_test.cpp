// Tones, the clock of seconds since midnight and the waits.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "tests/services/services_fixture.hpp"

namespace vortan::testing {
namespace {

using ServicesSoundTime = ServicesTest;

// A call to play_tone waits for the tone before it, not for its own. The first call finds nothing
// sounding and leaves the time at 0; the second blocks until the first has run its one tick, so
// its tone starts at CLOCK_TICK.
TEST_F(ServicesSoundTime, TwoOneTickTonesTheSecondReturnsOneTickLater) {
  services_.play_tone(800, 1);
  EXPECT_DOUBLE_EQ(backend_.time, 0.0) << "a tone returns at once";
  services_.play_tone(400, 1);
  EXPECT_NEAR(backend_.time, CLOCK_TICK, 1e-12);
  ASSERT_EQ(backend_.tones.size(), 2u);
  EXPECT_DOUBLE_EQ(backend_.tones[0].frequency, 800);
  EXPECT_NEAR(backend_.tones[0].seconds, CLOCK_TICK, 1e-12);
  EXPECT_NEAR(backend_.tones[1].start, CLOCK_TICK, 1e-12);
  ASSERT_EQ(backend_.logged_tones.size(), 2u);
  EXPECT_DOUBLE_EQ(backend_.logged_tones[1].seconds, 1) << "the log counts ticks";
}

TEST_F(ServicesSoundTime, ATonePlayedJustAfterTheLastOneEndedFollowsItWithoutAGap) {
  services_.play_tone(800, 2);
  // The first tone ends at 2 ticks and the next call comes 4 ms after that. Its start is still set
  // at 2 ticks, slightly in the past, so a late wake-up does not add up over a melody.
  backend_.time = 2 * CLOCK_TICK + 0.004;  // woken a little late
  services_.play_tone(900, 2);
  EXPECT_NEAR(backend_.tones[1].start, 2 * CLOCK_TICK, 1e-12);
  backend_.time = 10.0;  // long after: the tone starts now
  services_.play_tone(1000, 2);
  EXPECT_DOUBLE_EQ(backend_.tones[2].start, 10.0);
}

// 3 ms after time 0 is as close as the late call in the test above, but time 0 is not the end of a
// tone, so the start must not be pulled back to it.
TEST_F(ServicesSoundTime, TheFirstToneStartsWhenItIsPlayedEvenJustAfterTheStart) {
  backend_.time = 0.003;
  services_.play_tone(800, 2);
  ASSERT_EQ(backend_.tones.size(), 1u);
  EXPECT_DOUBLE_EQ(backend_.tones[0].start, 0.003) << "no earlier tone to follow";
}

// Frequency 0 is a rest: it reaches the backend as a tone and takes up its 4.5 ticks, which the
// tone at 37 has to wait out. That tone would last until 5.5 ticks, yet the stop ends it, so the
// last call returns still at 4.5.
TEST_F(ServicesSoundTime, ARestDelaysTheNextToneAndDurationZeroStops) {
  services_.play_tone(0, 4.5);
  EXPECT_DOUBLE_EQ(backend_.tones.at(0).frequency, 0);
  services_.play_tone(37, 1);
  EXPECT_NEAR(backend_.time, 4.5 * CLOCK_TICK, 1e-12);
  services_.play_tone(500, 0);
  EXPECT_NEAR(backend_.time, 4.5 * CLOCK_TICK, 1e-12) << "stopping does not wait for the tone";
  ASSERT_EQ(backend_.stops.size(), 1u);
  services_.play_tone(500, 2);
  EXPECT_NEAR(backend_.time, 4.5 * CLOCK_TICK, 1e-12) << "nothing is sounding after the stop";
}

TEST_F(ServicesSoundTime, BadTonesAreRefused) {
  // Apart from the rest at 0, the lowest frequency is 37 and the highest 32767. 36.5 is refused
  // while 36.6 plays as 37, so a half here does not round up into the range.
  const std::pair<double, double> bad[] = {{1, 1}, {36, 1}, {36.5, 1}, {-5, 1}, {32768, 1}, {440, -1}, {440, 65536}};
  for (const auto& [frequency, duration] : bad) {
    try {
      services_.play_tone(frequency, duration);
      // Reached only when play_tone did not throw; without it an accepted bad pair would pass
      // unnoticed.
      ADD_FAILURE() << "played " << frequency << " for " << duration;
    } catch (const ServiceError& error) {
      EXPECT_EQ(error.text(), "Illegal function call");
    }
  }
  // The check comes before any sound: a refused call leaves nothing in the backend.
  EXPECT_TRUE(backend_.tones.empty());
  services_.play_tone(37, 1);
  services_.play_tone(32767, 0.5);
  services_.play_tone(36.6, 1);  // rounds to 37
  EXPECT_EQ(backend_.tones.size(), 3u);
  EXPECT_DOUBLE_EQ(backend_.tones[2].frequency, 37);
}

TEST_F(ServicesSoundTime, BeepGoesToTheBackend) {
  backend_.time = 1.25;
  services_.beep();
  ASSERT_EQ(backend_.beeps.size(), 1u);
  EXPECT_DOUBLE_EQ(backend_.beeps[0], 1.25);
}

TEST_F(ServicesSoundTime, ClockMovesInWholeTicksWithHundredths) {
  backend_.time_of_day = 0;
  const struct {
    double time;
    double reading;
  } rows[] = {
      {0.0, 0.0},
      {0.05, 0.0},         // less than a tick
      {CLOCK_TICK, 0.05},  // one tick, 0.0549 to hundredths
      {2 * CLOCK_TICK - 1e-4, 0.05},
      {2 * CLOCK_TICK, 0.11},
      {100 * CLOCK_TICK, 5.49},
      {86400.0 + 3 * CLOCK_TICK, 0.16},  // a day later the clock has wrapped
  };
  for (const auto& row : rows) {
    backend_.time = row.time;
    // The time is cut down to a whole tick first and only then rounded to hundredths. Just below 2
    // ticks still reads 0.05, while 2 ticks, 0.1099 s, read 0.11.
    EXPECT_DOUBLE_EQ(services_.clock_seconds(), row.reading) << row.time;
  }
  // So close to midnight, rounding to hundredths must not give 86400, a reading outside the day.
  backend_.time_of_day = 86399.99;
  backend_.time = 0;
  EXPECT_LT(services_.clock_seconds(), 86400.0);
  EXPECT_GT(services_.clock_seconds(), 86399.9);
}

TEST_F(ServicesSoundTime, WaitSecondsEndsOnTheFirstTickFarEnough) {
  backend_.time_of_day = 0;
  const struct {
    double start, seconds;
    int ticks;  // ticks of the clock after the tick of the start
  } rows[] = {
      {0.0, 2.0, 37},                    // 36 ticks are 1.978 s
      {0.0, 1.0, 19},   {0.0, 0.01, 1},  // below one tick: the next tick
      {0.03, 0.001, 1}, {0.0, 0.05, 1}, {0.0, CLOCK_TICK, 1},
  };
  for (const auto& row : rows) {
    backend_.time = row.start;
    // Waits count from the tick in which they start, not from the exact moment: 0.001 s from 0.03
    // ends at tick 1, about 0.055. The small addend keeps a quotient just under a whole number
    // from losing a tick.
    const double entry_tick = std::floor(row.start / CLOCK_TICK + 1e-9);
    services_.wait_seconds(row.seconds);
    EXPECT_NEAR(backend_.time, (entry_tick + row.ticks) * CLOCK_TICK, 1e-9) << row.seconds << " from " << row.start;
    const double waited = clock_difference(services_.clock_seconds(), std::round(entry_tick * CLOCK_TICK * 100) / 100);
    // Both readings are rounded to hundredths, so their difference can fall short by about 0.01.
    // In the last row it is 0.05 for a wait of 0.0549.
    EXPECT_GE(waited + 0.011, row.seconds);
  }
  // Zero and negative waits return at once, unlike 0.01, which runs to the next tick.
  const double before = backend_.time;
  services_.wait_seconds(0);
  services_.wait_seconds(-3);
  EXPECT_DOUBLE_EQ(backend_.time, before);
}

// The clock starts near 86399.5 and reads about 1.5 at the end. Comparing it with a plain sum of
// 86401.5 would never end the wait, so the elapsed time has to be taken across the wrap.
TEST_F(ServicesSoundTime, WaitSecondsEndsAcrossMidnight) {
  backend_.time_of_day = 86400.0 - 0.5;
  const double entry = services_.clock_seconds();
  services_.wait_seconds(2.0);
  EXPECT_LT(backend_.time, 2.1);
  EXPECT_GE(clock_difference(services_.clock_seconds(), entry), 2.0 - 0.011);
  EXPECT_LT(services_.clock_seconds(), 2.0) << "the clock has wrapped";
}

TEST_F(ServicesSoundTime, DelayUnitsKeepAbsoluteDeadlines) {
  services_.delay_units(0.5);
  EXPECT_TRUE(backend_.waits.empty()) << "below one unit there is no wait";
  // Each deadline follows from the one before, so a pass's 1 ms of work uses up part of the next
  // 12 ms. Only the work after the last delay shows: 1000 times 0.012 plus 0.001 is 12.001.
  for (int pass = 1; pass <= 1000; ++pass) {
    services_.delay_units(6000);  // 12 ms
    backend_.time += 0.001;       // the pass's own work
  }
  // The work of each pass is inside its delay: 1000 passes take 12 s, not 13.
  EXPECT_NEAR(backend_.time, 12.001, 1e-6);
  // After a long stall the pacing does not try to catch up the lost time.
  backend_.time += 5.0;
  const double stalled = backend_.time;
  services_.delay_units(50000);  // 0.1 s
  // The old deadline is now about 5 s behind. The delay may come out up to 50 ms short, but it is
  // neither skipped nor longer than asked.
  EXPECT_LE(backend_.time, stalled + 0.1 + 1e-9);
  EXPECT_GE(backend_.time, stalled + 0.1 - 0.05);
}

// The pass delay at speed 70: 7000 units of 2 us.
constexpr double PASS_UNITS = 7000;
constexpr double PASS_SECONDS = PASS_UNITS * DELAY_UNIT_SECONDS;

struct OtherWait {
  const char* name;
  void (*wait)(Services& services, FakeBackend& backend);
};

// GoogleTest finds this by the argument's type and prints the name for a parameter instead of its
// raw bytes.
void PrintTo(const OtherWait& wait, std::ostream* out) { *out << wait.name; }

class DelaysAfterOtherWaits : public ServicesTest, public ::testing::WithParamInterface<OtherWait> {};

// A wait that is not a delay (a tone, a key, seconds, a refresh) leaves
// the delays after it their whole length, as after a delay.
TEST_P(DelaysAfterOtherWaits, EachDelayIsItsWholeLength) {
  // Sets a deadline for later delays to follow. If it survived the other wait, the next delay
  // would be measured from a moment long past and come out short.
  services_.delay_units(PASS_UNITS);
  backend_.time += 0.001;  // the pass's own work
  GetParam().wait(services_, backend_);
  for (int pass = 0; pass < 3; ++pass) {
    const double before = backend_.time;
    services_.delay_units(PASS_UNITS);
    EXPECT_NEAR(backend_.time - before, PASS_SECONDS, 1e-9) << "delay " << pass;
  }
  // Work between the delays stays inside them, as before.
  backend_.time += 0.001;
  const double before = backend_.time;
  services_.delay_units(PASS_UNITS);
  // 1 ms of work leaves 13 of the 14 ms to wait.
  EXPECT_NEAR(backend_.time - before, PASS_SECONDS - 0.001, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Waits, DelaysAfterOtherWaits,
                         ::testing::Values(OtherWait{"Tone",
                                                     [](Services& s, FakeBackend&) {
                                                       s.play_tone(800, 2);
                                                       s.play_tone(600, 1);  // waits for the first
                                                     }},
                                           OtherWait{"Key",
                                                     [](Services& s, FakeBackend& b) {
                                                       // The key comes half a second ahead, so the wait
                                                       // really moves the virtual time past the old
                                                       // deadline.
                                                       b.press_at(b.time + 0.5, 0x1E, "a");
                                                       s.wait_for_new_key();
                                                     }},
                                           OtherWait{"TypedLine",
                                                     [](Services& s, FakeBackend& b) {
                                                       b.press_at(b.time + 0.5, 0x1C, "\r");
                                                       (void)s.input_line("Name?");
                                                     }},
                                           OtherWait{"Seconds", [](Services& s, FakeBackend&) { s.wait_seconds(1.0); }},
                                           OtherWait{"Refresh",
                                                     [](Services& s, FakeBackend&) { s.wait_display_refresh(); }}),
                         [](const ::testing::TestParamInfo<OtherWait>& wait) { return std::string(wait.param.name); });

// Refreshes fall on multiples of 1/70 s from time 0, and a call made exactly on one waits for the
// next. From 10.5/70 the wait ends at 11/70, and 70 more calls reach 81/70; a call that returned
// without moving would leave the sum short.
TEST_F(ServicesSoundTime, DisplayRefreshWaitsForTheNextSeventieth) {
  backend_.time = 0.0;
  services_.wait_display_refresh();
  EXPECT_NEAR(backend_.time, 1.0 / 70, 1e-12);
  services_.wait_display_refresh();
  EXPECT_NEAR(backend_.time, 2.0 / 70, 1e-12);
  backend_.time = 0.5 / 70 + 10.0 / 70;
  services_.wait_display_refresh();
  EXPECT_NEAR(backend_.time, 11.0 / 70, 1e-12);
  for (int i = 0; i < 70; ++i) services_.wait_display_refresh();
  EXPECT_NEAR(backend_.time, 81.0 / 70, 1e-9);
}

}  // namespace
}  // namespace vortan::testing
