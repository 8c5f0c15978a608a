// The window backend under SDL's dummy video and audio drivers: it starts,
// draws and presents at the display's pace, maps key events onto PC codes,
// keeps F12 and Alt+Enter for itself, releases keys on focus loss and ends
// the program when the window closes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend_rig.hpp"
#include "vortan/program.hpp"
#include "vortan/sdl_backend.hpp"

namespace vortan::testing {
namespace {

// Every test here opens SDL on its dummy drivers (no display, no sound
// device), whatever the environment says; ctest sets the same.
void use_dummy_drivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

using namespace vortan::sdl;

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_dummy_drivers();
    settings.title = "Vortan test";
    settings.scale = 2;
    backend = make_sdl_backend(settings);
    services = std::make_unique<Services>(*backend, "", FilePlaces{directory.path(), {}});
  }
  std::vector<std::string> queued_keys() { return testing::queued_keys(*services); }

  ScratchDirectory directory;
  WindowSettings settings;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<Services> services;
};

TEST_F(SdlBackendTest, StartsDrawsBothScreensAndPresentsThem) {
  SdlStatistics at_start = sdl_statistics(*backend);
  EXPECT_EQ(at_start.window_width, 640);  // 320 x 200 at scale 2, 4:3
  EXPECT_EQ(at_start.window_height, 480);
  EXPECT_GT(at_start.refresh_rate, 0);
  EXPECT_TRUE(at_start.sound_open);

  services->enter_graphics_screen();
  services->fill_box(10, 10, 100, 80, 4);
  services->print_text("VORTAN", Ending::NEWLINE);
  const double drawn_at = backend->now();
  backend->wait_until(drawn_at + 0.1);
  EXPECT_GE(backend->now(), drawn_at + 0.1);
  const SdlStatistics drawn = sdl_statistics(*backend);
  EXPECT_GE(drawn.presents, 1u);

  // The other screen is presented within a few refreshes of waiting, however
  // late a loaded machine runs the waits.
  services->enter_text_screen();
  services->set_text_width(80);
  services->print_text("Press a key", Ending::NEWLINE);
  for (int wait = 0; wait < 1000 && sdl_statistics(*backend).presents == drawn.presents; ++wait) {
    backend->wait_until(backend->now() + 0.01);
  }
  EXPECT_GT(sdl_statistics(*backend).presents, drawn.presents);

  // Nothing changed: nothing more to present, in six refreshes of waiting.
  const std::uint64_t presents = sdl_statistics(*backend).presents;
  backend->wait_until(backend->now() + 0.1);
  EXPECT_EQ(sdl_statistics(*backend).presents, presents);
}

TEST_F(SdlBackendTest, ManyDrawingCallsCostNoMorePresentsThanDisplayRefreshes) {
  services->enter_graphics_screen();
  const std::uint64_t before = sdl_statistics(*backend).presents;
  const double start = backend->now();
  for (int pass = 0; pass < 60; ++pass) {
    for (int i = 0; i < 2000; ++i) services->set_pixel(i % 320, (i / 320 + pass) % 200, pass);
    services->delay_units(1000);  // 2 ms a pass
  }
  const double seconds = backend->now() - start;
  const SdlStatistics after = sdl_statistics(*backend);
  EXPECT_GE(after.presents - before, 1u);
  EXPECT_LE(static_cast<double>(after.presents - before), seconds * after.refresh_rate + 2) << seconds << " s";
}

struct KeyRow {
  const char* scancode_name;
  unsigned modifiers;
  int make_code;
  std::vector<std::string> texts;
};

TEST_F(SdlBackendTest, KeyEventsBecomePcScanCodesAndKeyTexts) {
  const std::vector<KeyRow> rows{
      {"Left", MOD_NONE, 0x4B, {std::string("\0K", 2)}},
      {"Up", MOD_NUM_LOCK, 0x48, {std::string("\0H", 2)}},
      {"Return", MOD_NONE, 0x1C, {"\r"}},
      {"Keypad Enter", MOD_NONE, 0x1C, {"\r"}},
      {"Escape", MOD_NONE, 0x01, {"\x1b"}},
      {"Backspace", MOD_NONE, 0x0E, {"\b"}},
      {"Tab", MOD_NONE, 0x0F, {"\t"}},
      {"F2", MOD_NONE, 0x3C, {std::string("\0<", 2)}},
      {"F11", MOD_NONE, 0x57, {std::string("\0W", 2)}},
      {"Home", MOD_NONE, 0x47, {std::string("\0G", 2)}},
      {"Delete", MOD_NONE, 0x53, {std::string("\0S", 2)}},
      // Num Lock off: the keypad is a second set of cursor keys.
      {"Keypad 8", MOD_NONE, 0x48, {std::string("\0H", 2)}},
      // Num Lock on: its digit comes as typed text like any character.
      {"Keypad 8", MOD_NUM_LOCK, 0x48, {}},
      {"A", MOD_NONE, 0x1E, {}},
      {"C", MOD_CTRL, 0x2E, {"\x03"}},
      {"Left Shift", MOD_SHIFT, 0x2A, {}},
      {"Right Ctrl", MOD_CTRL, 0x1D, {}},
  };
  for (const KeyRow& row : rows) {
    push_key_event(*backend, row.scancode_name, true, false, row.modifiers);
    EXPECT_EQ(services->last_scan_code(), row.make_code) << row.scancode_name;
    EXPECT_EQ(queued_keys(), row.texts) << row.scancode_name;
    push_key_event(*backend, row.scancode_name, false, false, row.modifiers);
    EXPECT_EQ(services->last_scan_code(), row.make_code + 0x80) << row.scancode_name;
  }
}

TEST_F(SdlBackendTest, TheMouseReachesOnlyAProgramThatAskedForThePointerOnTheScreensPixels) {
  const SdlStatistics statistics = sdl_statistics(*backend);
  const struct { int width, height; } window{statistics.window_width, statistics.window_height};
  ASSERT_GT(window.width, 0);
  push_mouse_event(*backend, MouseAction::DOWN, window.width / 2, window.height / 2);
  EXPECT_FALSE(services->read_pointer_event().has_value());

  services->use_pointer();
  // The picture fills the window of a whole scale: its middle is the
  // screen's, its corners the screen's, and beyond them the edge pixels.
  push_mouse_event(*backend, MouseAction::MOVE, window.width / 2, window.height / 2);
  push_mouse_event(*backend, MouseAction::DOWN, 0, 0, 3);
  push_mouse_event(*backend, MouseAction::UP, window.width + 50, window.height + 50, 3);
  push_mouse_event(*backend, MouseAction::DOWN, 1, 1, 2);  // the middle button: not the editor's
  std::vector<PointerEvent> events;
  while (auto event = services->read_pointer_event()) events.push_back(*event);
  using Kind = PointerEvent::Kind;
  EXPECT_EQ(events, (std::vector<PointerEvent>{{Kind::MOVE, 160, 100},
                                               {Kind::DOWN, 0, 0, PointerButton::RIGHT},
                                               {Kind::UP, 319, 199, PointerButton::RIGHT}}));
}

TEST_F(SdlBackendTest, TypedCharactersComeFromTheLayoutsTextWithTheKeysScanCode) {
  push_key_event(*backend, "=", true, false, MOD_SHIFT);
  push_text_event(*backend, "+");
  EXPECT_EQ(services->last_scan_code(), 0x0D);
  EXPECT_EQ(queued_keys(), (std::vector<std::string>{"+"}));
  push_key_event(*backend, "=", false, false, MOD_SHIFT);
  push_text_event(*backend, ",.");
  push_text_event(*backend, "\xc3\xa9");  // not in the machine's typed ASCII
  EXPECT_EQ(queued_keys(), (std::vector<std::string>{",", "."}));
}

TEST_F(SdlBackendTest, KeyRepeatFeedsTheQueueAsAHeldPcKeyDoes) {
  push_key_event(*backend, "Right", true);
  push_key_event(*backend, "Right", true, true);
  push_key_event(*backend, "Right", true, true);
  const std::string right("\0M", 2);
  EXPECT_EQ(queued_keys(), (std::vector<std::string>{right, right, right}));
  EXPECT_EQ(services->last_scan_code(), 0x4D);
}

TEST_F(SdlBackendTest, OnlyTheKeyPressedLastRepeats) {
  const std::string right("\0M", 2);
  const std::string down("\0P", 2);
  push_key_event(*backend, "Right", true);
  push_key_event(*backend, "Down", true);
  push_key_event(*backend, "Right", true, true);  // held under Down: silent
  push_key_event(*backend, "Down", true, true);
  EXPECT_EQ(services->last_scan_code(), 0x50);
  push_key_event(*backend, "Down", false);
  push_key_event(*backend, "Right", true, true);  // nor after Down came up
  EXPECT_EQ(services->last_scan_code(), 0x50 + 0x80);
  EXPECT_EQ(queued_keys(), (std::vector<std::string>{right, down, down}));
}

TEST_F(SdlBackendTest, F12AndAltEnterBelongToTheWindow) {
  services->enter_graphics_screen();
  services->set_pixel(3, 4, 9);
  push_key_event(*backend, "F12", true);
  push_key_event(*backend, "F12", false);
  const bool was_fullscreen = sdl_statistics(*backend).fullscreen;
  push_key_event(*backend, "Return", true, false, MOD_ALT);
  push_key_event(*backend, "Return", false, false, MOD_ALT);
  EXPECT_EQ(services->last_scan_code(), 0);
  EXPECT_TRUE(queued_keys().empty());
  const SdlStatistics statistics = sdl_statistics(*backend);
  EXPECT_NE(statistics.fullscreen, was_fullscreen);
  EXPECT_EQ(statistics.screenshots, 1);

  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path())) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u);
  const std::string name = shots[0].filename().string();
  // vortan-YYYYMMDD-HHMMSS.png
  EXPECT_EQ(name.size(), std::string("vortan-20240101-120000.png").size()) << name;
  EXPECT_EQ(name.rfind("vortan-", 0), 0u) << name;
  PngContents png = read_png(shots[0]);
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
  ASSERT_EQ(png.indexes.size(), 320u * 200u);
  EXPECT_EQ(png.indexes[4 * 320 + 3], 9);
}

TEST_F(SdlBackendTest, LosingFocusReleasesTheHeldKeys) {
  push_key_event(*backend, "Right", true);
  push_key_event(*backend, "Up", true);
  EXPECT_EQ(services->last_scan_code(), 0x48);
  push_focus_event(*backend, false);
  EXPECT_EQ(services->last_scan_code(), 0x48 + 0x80);
  // Back in focus, a key held then is released by the next loss of focus.
  push_focus_event(*backend, true);
  push_key_event(*backend, "Right", true);
  EXPECT_EQ(services->last_scan_code(), 0x4D);
  push_focus_event(*backend, false);
  EXPECT_EQ(services->last_scan_code(), 0x4D + 0x80);
}

TEST_F(SdlBackendTest, AWaitForInputEndsAtAKeyAndClosingTheWindowEndsTheProgram) {
  push_key_event(*backend, "Space", true);
  backend->wait_for_input();
  EXPECT_EQ(services->machine().scan_code, 0x39);

  int keys = 0;
  push_close_event(*backend);
  const int status = run_program(*services, [&](Services& s) {
    for (;;) {
      s.wait_for_new_key();
      ++keys;
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, 0);
  EXPECT_TRUE(services->machine().quit_requested);
}

TEST_F(SdlBackendTest, TonesReachTheSoundDeviceAtAModerateVolume) {
  backend->wait_until(0.1);
  EXPECT_EQ(sdl_statistics(*backend).sound_peak, 0.0f);
  const double played_at = backend->now();
  services->play_tone(440, 4);
  // Until the stream has been worked out well into the tone, however slowly
  // a loaded machine runs the audio thread.
  for (int wait = 0; wait < 2000 && sdl_statistics(*backend).sound_rendered_until < played_at + 0.1; ++wait) {
    backend->wait_until(backend->now() + 0.01);
  }
  const float peak = sdl_statistics(*backend).sound_peak;
  // settings.volume_percent is 40 by default: well below full scale.
  EXPECT_GT(peak, 0.05f);
  EXPECT_LT(peak, 0.5f);
}

// With no window system, SDL falls back to drivers that draw nowhere: the
// window is refused then, unless the player chose such a driver.
TEST(SdlBackendDisplay, AWindowNoOneCanSeeIsRefusedUnlessItsDriverWasChosen) {
  ScopedEnvironment no_x11("DISPLAY", nullptr);
  ScopedEnvironment no_wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnvironment sound("SDL_AUDIODRIVER", "dummy");
  {
    ScopedEnvironment unchosen("SDL_VIDEODRIVER", nullptr);
    try {
      const std::unique_ptr<Backend> backend = make_sdl_backend(WindowSettings{});
      const std::string driver = sdl_statistics(*backend).video_driver;
      if (driver != "offscreen" && driver != "dummy") GTEST_SKIP() << "a display was found on " << driver;
      ADD_FAILURE() << "a window no one can see was opened on SDL's " << driver << " driver";
    } catch (const ServiceError& error) {
      EXPECT_NE(std::string(error.what()).find("no display for the window"), std::string::npos) << error.what();
    }
  }
  for (const char* driver : {"offscreen", "dummy"}) {
    ScopedEnvironment chosen("SDL_VIDEODRIVER", driver);
    EXPECT_NO_THROW(make_sdl_backend(WindowSettings{})) << driver;
  }
}

TEST(SdlBackendFocus, WithPauseOnFocusLossTheProgramsTimeStandsStillWhileAway) {
  use_dummy_drivers();
  WindowSettings settings;
  settings.pause_on_focus_loss = true;
  std::unique_ptr<Backend> backend = make_sdl_backend(settings);
  ScratchDirectory directory;
  Services services(*backend, "", FilePlaces{directory.path(), {}});
  push_key_event(*backend, "Right", true);
  EXPECT_EQ(services.last_scan_code(), 0x4D);
  push_focus_event(*backend, false);
  std::thread returning([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    push_focus_event(*backend, true);
  });
  const auto real_start = std::chrono::steady_clock::now();
  const double start = backend->now();
  backend->wait_until(start + 0.05);
  const double counted = backend->now() - start;
  const double real_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - real_start).count();
  returning.join();
  EXPECT_EQ(services.machine().scan_code, 0x4D + 0x80);  // released when the focus went
  EXPECT_GE(real_seconds, 0.3);
  EXPECT_GE(counted, 0.05);
  // The 0.3 s away did not count, however late a loaded machine ran the
  // wait after it.
  EXPECT_LT(counted, real_seconds - 0.25);
}

TEST(SdlBackendFocus, WithMuteOnFocusLossTheGameGoesOnSilentUntilTheFocusComesBack) {
  use_dummy_drivers();
  WindowSettings settings;
  settings.mute_on_focus_loss = true;
  std::unique_ptr<Backend> backend = make_sdl_backend(settings);
  if (!sdl_statistics(*backend).sound_open) GTEST_SKIP() << "no sound device";
  ScratchDirectory directory;
  Services services(*backend, "", FilePlaces{directory.path(), {}});
  // Waits until the sound stream has been worked out past `time` (the
  // program's), however slowly a loaded machine runs the audio thread.
  const auto wait_for_stream_past = [&](double time) {
    for (int wait = 0; wait < 2000 && sdl_statistics(*backend).sound_rendered_until < time; ++wait) {
      backend->wait_until(backend->now() + 0.01);
    }
    EXPECT_GE(sdl_statistics(*backend).sound_rendered_until, time);
  };
  push_focus_event(*backend, false);
  backend->wait_until(backend->now() + 0.02);
  const double start = backend->now();
  services.play_tone(440, 4);
  backend->wait_until(start + 0.15);
  EXPECT_GE(backend->now() - start, 0.15) << "time went on";
  wait_for_stream_past(start + 0.15);
  EXPECT_LT(sdl_statistics(*backend).sound_peak, 0.01f) << "heard while out of focus";
  push_focus_event(*backend, true);
  const double back = backend->now();
  services.play_tone(440, 4);
  wait_for_stream_past(back + 0.15);
  EXPECT_GT(sdl_statistics(*backend).sound_peak, 0.05f) << "silent after the focus came back";
}

TEST(SdlBackendSound, WithoutSoundTonesKeepTheirTiming) {
  use_dummy_drivers();
  WindowSettings settings;
  settings.sound = false;
  std::unique_ptr<Backend> backend = make_sdl_backend(settings);
  ScratchDirectory directory;
  Services services(*backend, "", FilePlaces{directory.path(), {}});
  EXPECT_FALSE(sdl_statistics(*backend).sound_open);
  services.play_tone(440, 2);
  services.play_tone(880, 1);  // waits for the first, which started at the earliest at 0, to end
  EXPECT_GE(backend->now(), 2 * CLOCK_TICK);
}

// The launcher runs one program after another on one window, each on a
// machine of its own whose screen versions count from zero again.
TEST(SdlBackendPrograms, EachProgramsScreenIsPresentedWhateverTheLastOnesCount) {
  use_dummy_drivers();
  std::unique_ptr<Backend> backend = make_sdl_backend(WindowSettings{});
  ScratchDirectory directory;
  const auto draw = [](Services& s, int colour) {
    s.enter_graphics_screen();
    s.fill_box(0, 0, 319, 199, colour);
  };
  std::uint64_t first_version = 0;
  std::uint64_t first_presents = 0;
  {
    Services first(*backend, "", FilePlaces{directory.path(), {}});
    draw(first, 4);
    backend->wait_until(backend->now() + 0.1);
    first_version = first.machine().screen_version;
    first_presents = sdl_statistics(*backend).presents;
    ASSERT_EQ(sdl_statistics(*backend).last_presented_version, first_version);
  }
  Services second(*backend, "", FilePlaces{directory.path(), {}});
  draw(second, 1);
  ASSERT_EQ(second.machine().screen_version, first_version);  // the counts coincide
  backend->wait_until(backend->now() + 0.1);
  EXPECT_GT(sdl_statistics(*backend).presents, first_presents) << "the second program's screen was never shown";
}

// A program's services going take its machine with them: the backend no
// longer reaches it, and says so if it is used without a program.
TEST(SdlBackendPrograms, ABackendLetsGoOfTheMachineWhenTheServicesEnd) {
  use_dummy_drivers();
  std::unique_ptr<Backend> backend = make_sdl_backend(WindowSettings{});
  ScratchDirectory directory;
  std::make_unique<Services>(*backend, "", FilePlaces{directory.path(), {}}).reset();
  EXPECT_THROW(backend->wait_until(backend->now() + 0.01), ServiceError);
}

TEST(SdlBackendStatistics, AreOnlyForTheWindowBackend) {
  ScratchDirectory directory;
  auto headless = headless::make_headless_backend(headless::parse_script("", "s"), {});
  EXPECT_THROW(sdl_statistics(*headless), std::invalid_argument);
}

}  // namespace
}  // namespace vortan::testing
