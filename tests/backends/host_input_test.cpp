// What the window and the page share of the keyboard and the focus, on a
// bare machine: the Enter of Alt+Enter stays the host's until it comes up,
// focus loss lets the held keys up and stops their repeat, and screenshots
// get names of their own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/host_input.hpp"
#include "vortan/machine.hpp"

namespace vortan::host {
namespace {

HostKey press(const char* name, bool down, bool repeat = false, bool alt = false) {
  return {keys::key_by_name(name), down, repeat, alt};
}

struct HostInputTest : ::testing::Test {
  Machine machine;
  WindowSettings settings;
  KeyOutcome send(HostInput& input, const HostKey& key) {
    return input.key(&machine, key, [&] { return std::string(1, key.key->plain); });
  }
};

TEST_F(HostInputTest, TheEnterOfAltEnterStaysTheHostsUntilItComesUp) {
  HostInput input(settings);
  EXPECT_EQ(send(input, press("ENTER", true, false, true)).command, HostCommand::TOGGLE_WHOLE_SCREEN);
  // Alt let go first: the Enter's repeats and its key-up are still the host's.
  const KeyOutcome repeat = send(input, press("ENTER", true, true));
  EXPECT_TRUE(repeat.taken);
  EXPECT_EQ(repeat.command, HostCommand::NONE);
  EXPECT_FALSE(send(input, press("ENTER", false)).reached);
  EXPECT_EQ(machine.scan_code, 0);
  EXPECT_TRUE(machine.key_queue.empty());
  // A plain Enter after it is the program's.
  EXPECT_TRUE(send(input, press("ENTER", true)).reached);
  EXPECT_EQ(machine.scan_code, 0x1C);
  EXPECT_EQ(machine.key_queue.size(), 1u);
}

TEST_F(HostInputTest, FocusLossLetsHeldKeysUpStopsTheirRepeatAndPausesAsAsked) {
  settings.pause_on_focus_loss = true;
  HostInput input(settings);
  send(input, press("A", true));
  send(input, press("B", true));
  send(input, press("B", false));
  EXPECT_EQ(input.focus_lost(&machine), 1);  // only A was still down
  EXPECT_EQ(machine.scan_code, 0x1E + keys::BREAK_OFFSET);
  EXPECT_TRUE(input.paused());
  EXPECT_FALSE(input.muted());
  input.focus_gained();
  EXPECT_FALSE(input.paused());
  // The host's repeat of a key held across the focus change reaches nothing.
  EXPECT_FALSE(send(input, press("A", true, true)).reached);
  EXPECT_EQ(input.focus_lost(&machine), 0);
}

TEST(ScreenshotName, TakesTheNextNumberWhileANameIsTaken) {
  const std::string first = screenshot_name(0, [](const std::string&) { return false; });
  ASSERT_EQ(first.size(), std::string("vortan-19700101-000000.png").size()) << first;
  const std::string stem = first.substr(0, first.size() - 4);
  const std::set<std::string> taken{first, stem + "-2.png"};
  EXPECT_EQ(screenshot_name(0, [&](const std::string& name) { return taken.count(name) > 0; }), stem + "-3.png");
}

}  // namespace
}  // namespace vortan::host
