// A gamepad on the window backend, through SDL's virtual joystick under the
// dummy drivers: plugged in while the program runs, its buttons and stick
// become the PC keys of the game and the menu, held directions repeat like a
// held key, and pulling it out or losing the focus lets its keys up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend_rig.hpp"
#include "tests/support/gamepad_drivers.hpp"
#include "vortan/sdl_backend.hpp"

namespace vortan::testing {
namespace {

using namespace vortan::sdl;

const bool DUMMY_DRIVERS = test_support::use_gamepad_drivers();

const std::string UP("\0H", 2), DOWN("\0P", 2), LEFT("\0K", 2), RIGHT("\0M", 2), F2("\0<", 2);
constexpr int MAKE_UP = 0x48, MAKE_LEFT = 0x4B, MAKE_RIGHT = 0x4D, MAKE_DOWN = 0x50;
constexpr int BREAK = 0x80;
// A held key repeats after half a second, then 10.9 times a second.
constexpr double REPEAT_DELAY = 0.5;
constexpr double REPEAT_INTERVAL = 1 / 10.9;

class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DUMMY_DRIVERS);
    settings.scale = 1;
    settings.sound = false;
    backend = make_sdl_backend(settings);
    services = std::make_unique<Services>(*backend, "", FilePlaces{directory.path(), {}});
    plug_in();
  }

  void plug_in() {
    const int before = sdl_statistics(*backend).gamepads;
    gamepad = std::make_unique<VirtualGamepad>();
    ASSERT_TRUE(poll_until([&] { return sdl_statistics(*backend).gamepads == before + 1; }))
        << "the backend did not open the gamepad";
  }

  // Polls the backend (which reads SDL's events) until `done`; gives up
  // only after ten seconds of real time, so a loaded machine is no failure.
  bool poll_until(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      backend->poll();
    }
    return true;
  }
  // Polls until the backend has read the window system's events (and with
  // them the gamepad) twice since now: whatever the controls did before is
  // then delivered.
  void settle() {
    const std::uint64_t reads = sdl_statistics(*backend).event_reads;
    EXPECT_TRUE(poll_until([&] { return sdl_statistics(*backend).event_reads >= reads + 2; }));
  }
  // The scan code after the controls moved, once SDL has reported them.
  int scan_code_after(const std::function<void()>& move, int expected) {
    move();
    poll_until([&] { return services->machine().scan_code == expected; });
    return services->machine().scan_code;
  }
  // Polls until `count` repeats of a held direction have been typed and
  // returns them. `pressed_from` and `pressed_by` bound when the key went
  // down (real seconds, as the repeats count them: a program's time stands
  // still while the window is away, a held key's repeat does not). At every poll: no
  // repeat before half a second nor faster than the keyboard's rate, and none
  // missing from a poll that began after it was due, however late the
  // machine runs the polls.
  std::vector<std::string> repeats_as_polled(std::size_t count, double pressed_from, double pressed_by) {
    std::vector<std::string> repeats;
    double due_by = pressed_by + REPEAT_DELAY;  // the latest the next repeat may be due
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (repeats.size() < count && std::chrono::steady_clock::now() < give_up) {
      // Reading the queue polls the backend too.
      const double began = real_seconds();
      backend->poll();
      const std::vector<std::string> keys = queued_keys();
      const double ended = real_seconds();
      repeats.insert(repeats.end(), keys.begin(), keys.end());
      const double held = ended - pressed_from;
      const double allowed = held < REPEAT_DELAY ? 0 : std::floor((held - REPEAT_DELAY) / REPEAT_INTERVAL) + 1;
      EXPECT_LE(static_cast<double>(repeats.size()), allowed) << "after " << held << " s held";
      if (keys.empty()) {
        EXPECT_LT(began, due_by) << "a repeat due by " << due_by << " s did not come";
      } else {
        due_by = std::max(due_by + REPEAT_INTERVAL, ended);
      }
    }
    EXPECT_EQ(repeats.size(), count);
    return repeats;
  }
  std::vector<std::string> queued_keys() { return testing::queued_keys(*services); }
  double real_seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
  }

  std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
  ScratchDirectory directory;
  WindowSettings settings;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<Services> services;
  std::unique_ptr<VirtualGamepad> gamepad;
};

TEST_F(SdlGamepadTest, ButtonsAreTheKeysOfTheGameAndTheMenu) {
  struct Row {
    const char* button;
    int make_code;
    std::string text;
  };
  for (const Row& row :
       {Row{"dpup", MAKE_UP, UP}, Row{"dpdown", MAKE_DOWN, DOWN}, Row{"dpleft", MAKE_LEFT, LEFT},
        Row{"dpright", MAKE_RIGHT, RIGHT}, Row{"a", 0x1C, "\r"}, Row{"b", 0x01, "\x1b"}, Row{"start", 0x3C, F2},
        Row{"back", 0x10, "q"}, Row{"leftshoulder", 0x33, ","}, Row{"rightshoulder", 0x34, "."}}) {
    EXPECT_EQ(scan_code_after([&] { gamepad->set_button(row.button, true); }, row.make_code), row.make_code)
        << row.button;
    EXPECT_EQ(scan_code_after([&] { gamepad->set_button(row.button, false); }, row.make_code + BREAK),
              row.make_code + BREAK)
        << row.button;
    EXPECT_EQ(queued_keys(), std::vector<std::string>{row.text}) << row.button;
  }
  // Buttons of no key are ignored.
  gamepad->set_button("x", true);
  settle();
  EXPECT_EQ(services->machine().scan_code, 0x34 + BREAK);
  EXPECT_TRUE(queued_keys().empty());
}

TEST_F(SdlGamepadTest, BIsEscToTheProgramsAndTheWayOutOfAPromptThatAllowsIt) {
  for (const bool down : {true, false}) {
    scan_code_after([&] { gamepad->set_button("b", down); }, down ? 0x01 : 0x01 + BREAK);
  }
  ASSERT_EQ(services->machine().key_queue.size(), 1u);
  EXPECT_EQ(services->machine().key_queue.front(), GAMEPAD_BACK_ENTRY);
  EXPECT_EQ(services->input_text_or_back("Save number?"), std::nullopt);
}

TEST_F(SdlGamepadTest, TheLeftStickWalksPastHalfWayAndStopsNearTheMiddle) {
  EXPECT_EQ(scan_code_after([&] { gamepad->set_axis("leftx", -30000); }, MAKE_LEFT), MAKE_LEFT);
  // Back to just short of half way: still walking.
  gamepad->set_axis("leftx", -14000);
  settle();
  EXPECT_EQ(services->machine().scan_code, MAKE_LEFT);
  EXPECT_EQ(scan_code_after([&] { gamepad->set_axis("leftx", -2000); }, MAKE_LEFT + BREAK), MAKE_LEFT + BREAK);
  // Down is positive.
  EXPECT_EQ(scan_code_after([&] { gamepad->set_axis("lefty", 32767); }, MAKE_DOWN), MAKE_DOWN);
  EXPECT_EQ(scan_code_after([&] { gamepad->set_axis("lefty", -32768); }, MAKE_UP), MAKE_UP);
  EXPECT_EQ(scan_code_after([&] { gamepad->set_axis("lefty", 0); }, MAKE_UP + BREAK), MAKE_UP + BREAK);
  EXPECT_EQ(queued_keys(), (std::vector<std::string>{LEFT, DOWN, UP}));

  // The stick and the d-pad on the same way: the key comes up with the last.
  EXPECT_EQ(scan_code_after([&] { gamepad->set_axis("leftx", 32000); }, MAKE_RIGHT), MAKE_RIGHT);
  gamepad->set_button("dpright", true);
  settle();
  gamepad->set_axis("leftx", 0);
  settle();
  EXPECT_EQ(services->machine().scan_code, MAKE_RIGHT);
  EXPECT_EQ(scan_code_after([&] { gamepad->set_button("dpright", false); }, MAKE_RIGHT + BREAK), MAKE_RIGHT + BREAK);
  EXPECT_EQ(queued_keys(), std::vector<std::string>{RIGHT});
}

TEST_F(SdlGamepadTest, AHeldDirectionRepeatsAsAHeldKeyDoes) {
  double pressed_from = real_seconds();
  ASSERT_EQ(scan_code_after([&] { gamepad->set_button("dpright", true); }, MAKE_RIGHT), MAKE_RIGHT);
  ASSERT_EQ(queued_keys(), std::vector<std::string>{RIGHT});
  for (const std::string& key : repeats_as_polled(3, pressed_from, real_seconds())) EXPECT_EQ(key, RIGHT);
  ASSERT_EQ(scan_code_after([&] { gamepad->set_button("dpright", false); }, MAKE_RIGHT + BREAK), MAKE_RIGHT + BREAK);
  queued_keys();
  backend->wait_until(backend->now() + 0.7);
  EXPECT_TRUE(queued_keys().empty()) << "a released direction went on repeating";

  // Of two held, only the one pressed last repeats, as on the PC keyboard.
  ASSERT_EQ(scan_code_after([&] { gamepad->set_button("dpright", true); }, MAKE_RIGHT), MAKE_RIGHT);
  pressed_from = real_seconds();
  ASSERT_EQ(scan_code_after([&] { gamepad->set_axis("lefty", -32768); }, MAKE_UP), MAKE_UP);
  ASSERT_EQ(queued_keys(), (std::vector<std::string>{RIGHT, UP}));
  for (const std::string& key : repeats_as_polled(3, pressed_from, real_seconds())) EXPECT_EQ(key, UP);
}

TEST_F(SdlGamepadTest, PullingItOutOrLosingTheFocusLetsItsKeysUp) {
  ASSERT_EQ(scan_code_after([&] { gamepad->set_button("dpleft", true); }, MAKE_LEFT), MAKE_LEFT);
  gamepad.reset();  // pulled out while held
  EXPECT_TRUE(poll_until([&] { return sdl_statistics(*backend).gamepads == 0; }));
  EXPECT_EQ(services->machine().scan_code, MAKE_LEFT + BREAK);

  // Another one plugged in works as the first did.
  plug_in();
  ASSERT_EQ(scan_code_after([&] { gamepad->set_axis("lefty", 30000); }, MAKE_DOWN), MAKE_DOWN);
  push_focus_event(*backend, false);
  backend->poll();
  EXPECT_EQ(services->machine().scan_code, MAKE_DOWN + BREAK);
}

}  // namespace
}  // namespace vortan::testing
