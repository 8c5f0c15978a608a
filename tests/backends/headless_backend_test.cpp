// The headless backend driving the real services: events at their virtual
// times, key repeat, the clock, waits for input, snapshots and logs.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend_rig.hpp"
#include "core/snapshot.hpp"
#include "headless/headless_backend.hpp"
#include "vortan/program.hpp"
#include "vortan/render.hpp"

namespace vortan::testing {
namespace {

constexpr double EXACT = 1e-9;  // virtual time is kept in whole nanoseconds

// An event is delivered once the clock reaches its time, that time included: nothing at 0.999, the
// press at 1.0. The "+0.2" counts from the event before it, so the release falls at 1.2.
TEST(HeadlessEvents, KeysReachTheMachineWhenTheVirtualClockReachesThem) {
  HeadlessMachine run("at 1 press RIGHT\n+0.2 release RIGHT\n");
  Backend& backend = *run.backend;
  backend.wait_until(0.999);
  EXPECT_EQ(run.machine().scan_code, 0);
  EXPECT_TRUE(run.machine().key_queue.empty());
  backend.wait_until(1.0);
  EXPECT_EQ(run.machine().scan_code, 0x4D);
  ASSERT_EQ(run.machine().key_queue.size(), 1u);
  // The length is given because the text starts with a NUL, at which a plain literal would end.
  // The second character, M, is the make code 0x4D itself.
  EXPECT_EQ(run.machine().key_queue.front(), std::string("\0M", 2));
  backend.wait_until(1.199);
  EXPECT_EQ(run.machine().scan_code, 0x4D);
  backend.wait_until(1.2);
  // A release shows as the make code with 0x80 added, here 0xCD.
  EXPECT_EQ(run.machine().scan_code, 0x4D + 0x80);
  EXPECT_NEAR(backend.now(), 1.2, EXACT);
}

TEST(HeadlessEvents, AHeldKeyRepeatsAfterHalfASecondThenAbout11TimesASecond) {
  HeadlessMachine run("at 1 press A\nat 2.1 release A\n");
  Backend& backend = *run.backend;
  // Each repeat is a key event, so a wait for input ends exactly at it.
  std::vector<double> expected{1.0};
  // The loop runs while k is below 6.54, so k goes from 0 to 6: seven repeats, the last near 2.05,
  // which with the press make eight events.
  for (int k = 0; 1.5 + k / 10.9 < 2.1; ++k) expected.push_back(1.5 + k / 10.9);
  ASSERT_EQ(expected.size(), 8u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    backend.wait_for_input();
    // The tolerance is wider than EXACT because k / 10.9 seconds is in general no whole number of
    // nanoseconds.
    EXPECT_NEAR(backend.now(), expected[i], 1e-6) << "key event " << i;
    EXPECT_EQ(run.machine().scan_code, 0x1E);
    // Nothing reads the queue here, so each press or repeat leaves it one longer; eight entries
    // stay below its limit of 15 keys.
    EXPECT_EQ(run.machine().key_queue.size(), i + 1);
    EXPECT_EQ(run.machine().key_queue.back(), "a");
  }
  backend.wait_for_input();  // the release
  EXPECT_NEAR(backend.now(), 2.1, EXACT);
  EXPECT_EQ(run.machine().scan_code, 0x9E);
  EXPECT_FALSE(run.machine().quit_requested);
  backend.wait_for_input();  // nothing left in the script: the program is told to end
  EXPECT_TRUE(run.machine().quit_requested);
  EXPECT_NEAR(backend.now(), 2.1, EXACT);
}

// As on a PC keyboard only the key pressed last repeats: a key held under it
// stays silent, even after the newer key comes up, and releasing a key that
// does not repeat leaves the repeat alone.
TEST(HeadlessEvents, OnlyTheKeyPressedLastRepeats) {
  struct KeyEvent {
    double time;
    int scan_code;
    bool operator==(const KeyEvent&) const = default;
  };
  // Plays a script to its end and lists its key events as time and scan code. The quit is checked
  // before the event is stored, so the wait that ends the program adds no entry.
  const auto key_events = [](const std::string& script) {
    HeadlessMachine run(script);
    std::vector<KeyEvent> events;
    while (true) {
      run.backend->wait_for_input();
      if (run.machine().quit_requested) break;
      // Times are rounded to whole microseconds, here and in the expected list, because the lists
      // are compared with ==, which allows no tolerance.
      events.push_back({std::round(run.backend->now() * 1e6) / 1e6, run.machine().scan_code});
    }
    return events;
  };
  const auto repeats = [](int scan_code, double from, double to) {
    std::vector<KeyEvent> events;
    // The end is exclusive: a repeat that would fall on the time of the next event is not
    // expected.
    for (int k = 0; from + k / 10.9 < to; ++k) events.push_back({std::round((from + k / 10.9) * 1e6) / 1e6, scan_code});
    return events;
  };
  const int right = 0x4D;
  const int down = 0x50;
  // Right held, Down pressed and released under it, then Right released.
  std::vector<KeyEvent> expected{{1.0, right}};
  for (const KeyEvent& event : repeats(right, 1.5, 2.5)) expected.push_back(event);
  // From 1.5 up to 2.5, k runs from 0 to 10, which gives eleven repeats after the one press.
  ASSERT_EQ(expected.size(), 12u);
  // Nothing is expected between 3.0 and 4.0, although Right is still held: the repeat that Down
  // took over does not go back to it.
  expected.insert(expected.end(), {{2.5, down}, {3.0, down + 0x80}, {4.0, right + 0x80}});
  EXPECT_EQ(key_events("at 1 press RIGHT\nat 2.5 press DOWN\nat 3 release DOWN\nat 4 release RIGHT\n"), expected);
  // Right released while Down, pressed after it, repeats.
  expected = {{1.0, right}, {1.2, down}, {1.3, right + 0x80}};
  // Down's repeats start half a second after its own press, at 1.7, and four of them fit before
  // 2.0. Right coming up at 1.3 neither stops nor delays them.
  for (const KeyEvent& event : repeats(down, 1.7, 2.0)) expected.push_back(event);
  expected.push_back({2.0, down + 0x80});
  EXPECT_EQ(key_events("at 1 press RIGHT\nat 1.2 press DOWN\nat 1.3 release RIGHT\nat 2 release DOWN\n"), expected);
}

// A program's services going take its machine with them.
TEST(HeadlessEvents, TheBackendLetsGoOfTheMachineWhenTheServicesEnd) {
  HeadlessMachine run("at 1 press A\n");
  run.services.reset();
  // Once the services are gone the backend has no machine to deliver events to, and both waits
  // must answer with a ServiceError instead of reaching for the old one.
  EXPECT_THROW(run.backend->wait_until(2), ServiceError);
  EXPECT_THROW(run.backend->wait_for_input(), ServiceError);
}

TEST(HeadlessClock, MovesOnlyByWaitsAndTenMicrosecondsPerKeyboardRead) {
  HeadlessMachine run("");
  Services& services = *run.services;
  EXPECT_EQ(run.backend->now(), 0.0);
  // The script is empty, so these reads find no key, yet each moves the clock. Together with the
  // scan code reads below they make 1500 steps of 10 microseconds, 0.015 s. This lets a program
  // that only polls make progress in virtual time.
  for (int i = 0; i < 1000; ++i) services.read_key();
  for (int i = 0; i < 500; ++i) services.last_scan_code();
  EXPECT_NEAR(run.backend->now(), 1500 * 10e-6, EXACT);
  run.backend->wait_until(0.5);
  EXPECT_NEAR(run.backend->now(), 0.5, EXACT);
  run.backend->wait_until(0.25);  // already past: no change
  EXPECT_NEAR(run.backend->now(), 0.5, EXACT);
}

TEST(HeadlessClock, TheTimeOfDayStartsAtVortanClock) {
  headless::HeadlessOptions options;
  options.start_time_of_day = 43200.5;
  // The quit at 20 lies well beyond the wait to 10 below, so it cannot cut that wait short.
  HeadlessMachine run("at 20 quit\n", options);
  EXPECT_EQ(run.backend->start_time_of_day(), 43200.5);
  // The clock service reads it in whole ticks.
  const double start = run.services->clock_seconds();
  // Rounding to whole ticks can put the reading up to one tick before the true start, hence the
  // lower bound; the upper one leaves 10 ms for time spent by the reading itself.
  EXPECT_GT(start, 43200.5 - CLOCK_TICK);
  EXPECT_LE(start, 43200.51);
  run.backend->wait_until(10);
  // Both readings are in whole ticks, so their difference can be off by up to one tick from the 10
  // seconds waited.
  EXPECT_NEAR(clock_difference(run.services->clock_seconds(), start), 10.0, CLOCK_TICK + 0.01);
}

TEST(HeadlessWaitForInput, EndsAtTheNextKeyOrEndsTheProgramWhenNoneCanCome) {
  struct Row {
    const char* script;
    double time;
    bool quit;
  };
  // Only key events end the wait without a quit, and a release counts even when no press came
  // before it. A snapshot is no key event: the row with one ends at 2.0 with the program told to
  // end. In the last row the quit at 1.5 comes before the key at 2.
  for (const Row& row : {Row{"", 0.0, true}, Row{"# nothing\n", 0.0, true}, Row{"at 2 snapshot shot", 2.0, true},
                         Row{"at 3 press A", 3.0, false}, Row{"at 3 release A", 3.0, false},
                         Row{"at 1.5 quit\nat 2 press A", 1.5, true}}) {
    HeadlessMachine run(row.script);
    run.backend->wait_for_input();
    EXPECT_NEAR(run.backend->now(), row.time, EXACT) << row.script;
    EXPECT_EQ(run.machine().quit_requested, row.quit) << row.script;
  }
}

TEST(HeadlessWaitForInput, ASnapshotOnTheWayIsTakenAndAHeldKeyKeepsRepeatingUntilTheEnd) {
  HeadlessMachine run("at 1 snapshot on-the-way\nat 2 press UP\n");
  run.backend->wait_for_input();
  // The relative name works because the machine's scratch directory is the current directory while
  // the machine lives.
  EXPECT_TRUE(std::filesystem::exists("on-the-way.png"));
  EXPECT_NEAR(run.backend->now(), 2.0, EXACT);
  int repeats = 0;
  // The UP key is never released in the script, so without the implicit quit its repeats would
  // keep this loop going for good.
  while (true) {
    run.backend->wait_for_input();
    if (run.machine().quit_requested) break;
    ++repeats;
  }
  // Repeats at 2.5 + k / 10.9 before the implicit quit at 3.
  EXPECT_EQ(repeats, 6);
  EXPECT_NEAR(run.backend->now(), 3.0, EXACT);
}

// Shows the quit from two sides: a plain wait returns early, at 1.0 instead of 5, and a program
// that never returns by itself is still brought to an end with status 0.
TEST(HeadlessQuit, AWaitStopsAtTheQuitAndTheProgramEndsNormally) {
  HeadlessMachine run("at 1 quit\n");
  run.backend->wait_until(5);
  EXPECT_TRUE(run.machine().quit_requested);
  EXPECT_NEAR(run.backend->now(), 1.0, EXACT);

  HeadlessMachine forever("at 0.5 press A\n+0.1 release A\n");
  int keys = 0;
  // The loop has no exit of its own, so run_program can return only if the quit takes the program
  // out of wait_for_new_key.
  const int status = run_program(*forever.services, [&](Services& services) {
    for (;;) {
      services.wait_for_new_key();
      ++keys;
    }
  });
  EXPECT_EQ(status, 0);
  // A is down for 0.1 s, less than the half second before the first repeat, and its release is no
  // new key, so exactly one is counted.
  EXPECT_EQ(keys, 1);
}

// The typed text covers capitals and "+", which need Shift, and editing: the two backspaces take
// away "z" and "y" before "!" is added, so the second line ends in "x!".
TEST(HeadlessTyping, TypedLinesReachInputLineWithShiftedCharactersAndEditing) {
  HeadlessMachine run(
      "at 0.5 type Hello, World+{ENTER}\n"
      "at 2 type abcdefghijklmnopqrstuvwxyz{BACKSPACE}{BACKSPACE}!{ENTER}\n");
  std::string first, second;
  const int status = run_program(*run.services, [&](Services& services) {
    services.enter_text_screen();
    services.set_text_width(80);
    first = services.input_line("Name? ");
    second = services.input_line("More? ");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(first, "Hello, World+");
  // 30 keys typed at a quick typist's pace all arrive: none is lost to the
  // 15-key queue while the program takes them.
  EXPECT_EQ(second, "abcdefghijklmnopqrstuvwx!");
}

TEST(HeadlessSnapshot, GraphicsScreenIndexesAndPaletteReadBackExactly) {
  HeadlessMachine run("at 1 snapshot before\nat 3 snapshot after\n");
  Services& services = *run.services;
  services.enter_graphics_screen();
  // Components have 6 bits, 0 to 63, and are widened to 8 in the file by repeating their top two
  // bits below: 63 gives 252 + 3 = 255, 21 gives 84 + 1 = 85, and 32 gives 128 + 2 = 130.
  services.set_palette_entry(1, palette_colour(63, 0, 21));
  services.set_palette_entry(200, palette_colour(1, 32, 62));
  services.set_pixel(10, 20, 1);
  services.fill_box(100, 100, 110, 105, 200);
  services.draw_line(0, 199, 319, 0, 77);
  run.backend->wait_until(2);
  // This copy is taken after the snapshot at 1 and before the next pixel is set. The machine's own
  // pixels change below and could no longer be compared with the first file.
  const auto pixels_at_first = run.machine().pixels;
  services.set_pixel(0, 0, 15);
  run.backend->wait_until(4);

  for (const char* name : {"before", "after"}) {
    PngContents png = read_png(std::string(name) + ".png");
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 256u) << name;
    for (std::size_t i = 0; i < 256; ++i) {
      // Both files can be checked against the machine's palette as it is at the end, because no
      // entry is set after the first snapshot.
      const Rgb6& colour = run.machine().palette[i];
      auto stored = [](int v) { return (v << 2) | (v >> 4); };
      EXPECT_EQ(png.palette[i].red, stored(colour.red)) << name << " entry " << i;
      EXPECT_EQ(png.palette[i].green, stored(colour.green)) << name << " entry " << i;
      EXPECT_EQ(png.palette[i].blue, stored(colour.blue)) << name << " entry " << i;
    }
    // Only a snapshot of the text screen has a text file beside its picture.
    EXPECT_FALSE(std::filesystem::exists(std::string(name) + ".txt"));
  }
  PngContents before = read_png("before.png");
  PngContents after = read_png("after.png");
  EXPECT_EQ(before.palette[1].red, 255);
  EXPECT_EQ(before.palette[1].blue, 85);
  EXPECT_EQ(before.palette[200].red, 4);
  EXPECT_EQ(before.palette[200].green, 130);
  EXPECT_EQ(before.palette[200].blue, 251);
  ASSERT_EQ(before.indexes.size(), pixels_at_first.size());
  EXPECT_TRUE(std::equal(before.indexes.begin(), before.indexes.end(), pixels_at_first.begin()));
  EXPECT_EQ(before.indexes[20 * 320 + 10], 1);
  // The corner is still 0 in the first picture, since the line runs between the other two corners,
  // from bottom left to top right. The second picture has 15 there.
  EXPECT_EQ(before.indexes[0], 0);
  ASSERT_EQ(after.indexes.size(), run.machine().pixels.size());
  EXPECT_TRUE(std::equal(after.indexes.begin(), after.indexes.end(), run.machine().pixels.begin()));
  EXPECT_EQ(after.indexes[0], 15);
}

TEST(HeadlessSnapshot, TextScreenGivesAPictureInSixteenColoursAndItsRowsAsText) {
  HeadlessMachine run("at 1 snapshot text\n");
  Services& services = *run.services;
  services.enter_text_screen();
  services.set_text_width(80);
  services.set_text_colour(15, 1);
  services.set_cursor(2, 3);
  services.print_text("Hello  ", Ending::NONE);
  services.set_text_colour(7, 0);
  services.set_cursor(25, 80);
  // Writing the last cell of the last row must not scroll the screen: the checks below still find
  // "Hello" in the second line and Z at the end of the 25th.
  services.print_text("Z", Ending::NONE);
  run.backend->wait_until(2);

  std::vector<std::string> lines = read_lines("text.txt");
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "");
  // The cursor call takes row, then column, both counted from 1, so two blanks precede the text.
  // The two printed spaces after it are missing from the file, as blanks at the end of a line are
  // dropped.
  EXPECT_EQ(lines[1], "  Hello");
  EXPECT_EQ(lines[24], std::string(79, ' ') + "Z");

  PngContents png = read_png("text.png");
  // 80 columns of 8 pixels make 640, and 25 rows of 16 make 400.
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 400);
  EXPECT_EQ(png.bit_depth, 8);
  ASSERT_EQ(png.palette.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(png.palette[i].red, palette_component_8bit(text_screen_colours()[i].red)) << i;
    EXPECT_EQ(png.palette[i].green, palette_component_8bit(text_screen_colours()[i].green)) << i;
    EXPECT_EQ(png.palette[i].blue, palette_component_8bit(text_screen_colours()[i].blue)) << i;
  }
  // The seven cells from row 2, column 3 stand in white on blue; row 1 is black.
  int white = 0;
  // Row 2 covers y from 16 to 31, and column 3 starts at x = 16. Seven cells of 8 pixels reach up
  // to x = 71, which takes in the two spaces, since they carry the blue background too.
  for (int y = 16; y < 32; ++y) {
    for (int x = 16; x < 16 + 7 * 8; ++x) {
      const int index = png.indexes[static_cast<std::size_t>(y * 640 + x)];
      EXPECT_TRUE(index == 1 || index == 15) << x << "," << y;
      white += index == 15;
    }
  }
  // The exact count depends on the font, so the test asks only for more than 40 white pixels among
  // the 896 checked.
  EXPECT_GT(white, 5 * 8);  // the five letters have ink
  for (int x = 0; x < 640; ++x) EXPECT_EQ(png.indexes[static_cast<std::size_t>(5 * 640 + x)], 0);
}

TEST(HeadlessSnapshot, AnUnwritableSnapshotIsAServiceError) {
  HeadlessMachine run("at 1 snapshot no-such-folder/shot\n");
  // The snapshot is taken inside the wait, so that is where the failure to write it comes out.
  EXPECT_THROW(run.backend->wait_until(2), ServiceError);
}

TEST(HeadlessLogs, TonesBeepsAndPrintsAreLoggedWithTheirVirtualTimes) {
  headless::HeadlessOptions options;
  options.tone_log_path = "tones.log";
  options.print_log_path = "prints.log";
  HeadlessMachine run("at 5 quit\n", options);
  Services& services = *run.services;
  services.play_tone(440, 2);
  // The call waits for the tone before it but not for its own, so the clock stands at 2 / 18.2 s
  // for the beep and for the prints that follow.
  services.play_tone(880, 1.5);  // waits for the first: 2 ticks of 1/18.2 s
  services.beep();
  services.enter_graphics_screen();
  services.set_cursor(3, 5);
  services.set_text_colour(14);
  services.print_text("Hi  there ", Ending::NONE);
  // The ten characters printed before move the cursor from column 5 to 15, where the log places
  // the number. The number is printed with a space after it, which the log keeps.
  services.print_number(-10, Ending::NEWLINE);
  services.enter_text_screen();
  services.set_text_width(80);
  services.set_text_colour(7, 1);
  services.print_text("x", Ending::NEWLINE);
  run.backend->wait_until(1);
  services.play_tone(0, 1);
  run.services.reset();  // the services end before their backend
  run.backend.reset();

  const std::string second = "0.109890";  // 2 / 18.2 s
  EXPECT_EQ(read_lines("tones.log"),
            (std::vector<std::string>{"0.000000 440 2", second + " 880 1.5", second + " beep", "1.000000 0 1"}));
  // Each line holds the time, G or T for the graphics or text screen, the row, the column, the
  // text colour and the text. The background colour 1 set for the last print does not appear.
  EXPECT_EQ(read_lines("prints.log"), (std::vector<std::string>{second + " G 3 5 14 Hi  there ",
                                                                second + " G 3 15 14 -10 ", second + " T 1 1 7 x"}));
}

TEST(HeadlessEnvironment, VortanClockAndTheLogNamesAreRead) {
  {
    // A null value unsets the variable, so the defaults show even when the tests run in an
    // environment that sets it: a clock starting at 36000 s, which is 10:00, and no print log.
    ScopedEnvironment clock("VORTAN_CLOCK", nullptr);
    ScopedEnvironment tones("VORTAN_TONE_LOG", "t.log");
    ScopedEnvironment prints("VORTAN_PRINT_LOG", nullptr);
    headless::HeadlessOptions options = headless::headless_options_from_environment();
    EXPECT_EQ(options.start_time_of_day, 36000.0);
    EXPECT_EQ(options.tone_log_path, "t.log");
    EXPECT_EQ(options.print_log_path, "");
  }
  struct Row {
    const char* value;
    double start;  // negative: refused
  };
  // A valid start lies from 0 up to, but not including, the 86400 seconds of a day, and the whole
  // text must be a number: "12x" is refused and not read as 12.
  for (const Row& row : {Row{"43200.5", 43200.5}, Row{"0", 0}, Row{"86399.99", 86399.99}, Row{"abc", -1}, Row{"-1", -1},
                         Row{"86400", -1}, Row{"12x", -1}}) {
    ScopedEnvironment clock("VORTAN_CLOCK", row.value);
    if (row.start < 0) {
      EXPECT_THROW(headless::headless_options_from_environment(), ServiceError) << row.value;
    } else {
      EXPECT_EQ(headless::headless_options_from_environment().start_time_of_day, row.start) << row.value;
    }
  }
}

TEST(HeadlessEnvironment, VortanHeadlessChoosesTheBackendAndBadScriptsStopAtStart) {
  // No HeadlessMachine is made here, so the test needs a scratch directory of its own for the
  // scripts it writes.
  ScratchDirectory directory;
  {
    // The braces around each stream close its file, so the script is completely written before a
    // backend reads it.
    std::ofstream script("good.script");
    script << "at 1 press A\n";
  }
  {
    std::ofstream script("bad.script");
    script << "# fine\nat 1 press A\nat 2 jump\n";
  }
  {
    ScopedEnvironment headless("VORTAN_HEADLESS", "good.script");
    // The settings are the defaults; it is the variable that makes make_backend choose the
    // headless backend, as the virtual clock checked below shows.
    std::unique_ptr<Backend> backend = make_backend(WindowSettings{});
    // Only the virtual clock stands still until polled, then moves exactly.
    EXPECT_EQ(backend->now(), 0.0);
    Machine machine;
    backend->attach(machine);
    backend->poll();
    EXPECT_NEAR(backend->now(), 10e-6, EXACT);
    backend->wait_until(1);
    EXPECT_EQ(machine.scan_code, 0x1E);
  }
  try {
    make_headless_backend("bad.script");
    // FAIL records the failure and returns from the test; it is reached only when the call above
    // did not throw.
    FAIL() << "a malformed script was accepted";
  } catch (const ServiceError& error) {
    EXPECT_NE(error.detail().find("bad.script line 3: \"at 2 jump\""), std::string::npos) << error.detail();
  }
  try {
    make_headless_backend("missing.script");
    FAIL() << "a missing script was accepted";
  } catch (const ServiceError& error) {
    EXPECT_EQ(error.text(), ERROR_FILE_NOT_FOUND);
  }
}

}  // namespace
}  // namespace vortan::testing
