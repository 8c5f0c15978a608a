// Running a program body: exit statuses and the report of a failed call.
#include <gtest/gtest.h>

#include "tests/services/services_fixture.hpp"
#include "vortan/program.hpp"
#include "vortan/render.hpp"

namespace vortan::testing {
namespace {

using ServicesProgram = ServicesTest;

// A body that returns gives 0, ProgramEnd gives the status it carries, and a quit by the user
// counts as a normal end with 0.
TEST_F(ServicesProgram, StatusesOfTheWaysABodyEnds) {
  EXPECT_EQ(run_program(services_, [](Services&) {}), 0);
  EXPECT_EQ(run_program(services_, [](Services&) { throw ProgramEnd{3}; }), 3);
  EXPECT_EQ(run_program(services_, [](Services&) { throw QuitRequested{}; }), 0);
}

// Any other exception is reported and ends the program with status 1, never
// an abort: a huge file once ended in std::bad_alloc and SIGABRT.
TEST_F(ServicesProgram, OtherExceptionsAreReportedWithStatusOne) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run_program(
                services_, [](Services&) { throw std::bad_alloc(); }, "vortan1"),
            1);
  // The report starts with the name passed as the last argument. The text is run_program's own,
  // without the what() of the exception.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vortan1: Out of memory: the program could not get the memory it needs\n");
  backend_.press_at(1.0, 0x1C, "\r");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run_program(
                services_, [](Services&) { throw std::logic_error("bug"); }, "vortan1"),
            1);
  // Here the what() text follows the title, since it is the only clue to the cause.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vortan1: Internal error: bug\n");
  EXPECT_EQ(text_screen_lines(machine())[0], "Internal error");
}

TEST_F(ServicesProgram, AFailedCallIsShownOnTheTextScreenUntilAKey) {
  backend_.press_at(4.0, 0x1C, "\r");
  ::testing::internal::CaptureStderr();
  const int status = run_program(
      services_,
      [](Services& services) {
        // The body fails while in graphics mode, so the report has to switch to the text screen
        // itself.
        services.enter_graphics_screen();
        services.open_for_reading("GFX\\GFXLIST.LST", 1);
      },
      "vortan1");
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  // The error stream gets name, title and detail on one line, while the screen shows title and
  // detail on two lines without the name.
  EXPECT_EQ(report, "vortan1: File not found: GFX\\GFXLIST.LST\n");
  EXPECT_EQ(machine().mode, ScreenMode::TEXT);
  const auto lines = text_screen_lines(machine());
  EXPECT_EQ(lines[0], "File not found");
  EXPECT_EQ(lines[1], "GFX\\GFXLIST.LST");
  EXPECT_EQ(machine().cell(1, 1).foreground, 7);
  // The key at 4.0 is the only event, so this time shows that the report stayed up until it came.
  EXPECT_DOUBLE_EQ(backend_.time, 4.0) << "the report waits for a key";
}

TEST_F(ServicesProgram, AQuitWhileTheReportWaitsStillEndsWithOne) {
  // No keys: the fake backend asks to quit while the report waits.
  ::testing::internal::CaptureStderr();
  // Rows and columns count from 1, so position 0, 0 makes the call fail.
  const int status = run_program(services_, [](Services& services) { services.set_cursor(0, 0); });
  ::testing::internal::GetCapturedStderr();
  // A quit from the body gives 0, but here the failure came first and its status must not be
  // replaced.
  EXPECT_EQ(status, 1);
}

TEST(ServicesJoinArguments, WordsAfterTheProgramName) {
  // These are arrays because argv holds pointers to writable characters, which string literals do
  // not convert to.
  char program[] = "vortan1", first[] = "/ABC", second[] = "x";
  char* argv[] = {program, first, second, nullptr};
  EXPECT_EQ(join_arguments(3, argv), "/ABC x");
  // The count decides, not the null pointer: with 1 there is only the program name, though argv
  // holds more words.
  EXPECT_EQ(join_arguments(1, argv), "");
}

}  // namespace
}  // namespace vortan::testing
