/*
 * Builds a game on a scripted headless backend and lets tests inspect what it did. Calls from the
 * services pass through the observing backend, which records tones, beeps and prints before
 * handing them on, and the rig's queries search those records or read pixels from the machine. The
 * constructor sets up the backend, services, game and pictures in that order, as each needs the
 * one before; levels are installed and loaded afterwards.
 */
#include "tests/game/game_rig.hpp"

#include "game/assets/level_loader.hpp"
#include "game/assets/sprites.hpp"
#include "game/core/game_clock.hpp"
#include "tests/game/play_setup.hpp"
#include "tests/support/headless_run.hpp"

namespace vortan::game::testing {

std::filesystem::path fixtures_directory() { return VORTAN_GAME_FIXTURES_DIR; }
std::filesystem::path shipped_data_directory() { return VORTAN_SOURCE_DATADIR; }

void ObservingBackend::wait_until(double deadline) {
  if (on_wait) on_wait(*machine_);
  DelegatingBackend::wait_until(deadline);
}

void ObservingBackend::wait_for_input() {
  if (on_wait) on_wait(*machine_);
  DelegatingBackend::wait_for_input();
}

void ObservingBackend::log_tone(double start, double frequency, double ticks) {
  tones.push_back({start, frequency, ticks});
  DelegatingBackend::log_tone(start, frequency, ticks);
}

void ObservingBackend::log_beep(double time) {
  beeps.push_back(time);
  DelegatingBackend::log_beep(time);
}

void ObservingBackend::log_print(char screen, int row, int column, int colour, std::string_view text) {
  // The palette entries start zeroed and stay so when no machine is attached. They are copied at
  // print time because a later fade would change the live palette.
  PrintRecord record{{now(), screen, row, column, colour, std::string(text)}, {}, {}};
  if (machine_) {
    record.entry1 = machine_->palette[1];
    record.entry4 = machine_->palette[4];
  }
  prints.push_back(record);
  DelegatingBackend::log_print(screen, row, column, colour, text);
}

// Only a ServiceError is turned into a result; an exception of another type, such as ProgramEnd if
// it is unrelated to it, passes through to the test.
ServiceError failure_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const ServiceError& error) {
    return error;
  }
  return ServiceError("no failure", "");
}

GameRig::GameRig(RigOptions options) {
  // The observing backend keeps the tones and prints; no log files.
  backend_ = std::make_unique<ObservingBackend>(test_support::make_script_backend(
      directory(), options.script, {.clock = options.clock, .tone_log = false, .print_log = false}));
  // Shipped pictures need the shipped folder, so asking for them turns it on even when
  // shipped_data is false.
  const bool shipped = options.shipped_data || options.pictures == Pictures::SHIPPED;
  services_ =
      std::make_unique<Services>(*backend_, options.arguments,
                                 FilePlaces{directory(), shipped ? shipped_data_directory() : std::filesystem::path{}});
  game_ = std::make_unique<Game>(Game{*services_, options.build, {}});
  game_->state.sound_on = options.sound_on ? 1 : 0;
  switch (options.pictures) {
    case Pictures::NONE: break;
    case Pictures::SHIPPED:
      services_->enter_graphics_screen();
      load_sprites(*game_);
      break;
    case Pictures::TEST:
      services_->enter_graphics_screen();
      fill_test_sprites(game_->state);
      break;
  }
}

GameRig::~GameRig() = default;

// Installing a second fixture under the same number replaces the first.
void copy_level_fixture(const std::string& fixture, const std::filesystem::path& directory, int number) {
  std::filesystem::create_directories(directory / "levels");
  std::filesystem::copy_file(fixtures_directory() / "levels" / fixture,
                             directory / "levels" / ("level" + std::to_string(number)),
                             std::filesystem::copy_options::overwrite_existing);
}

void GameRig::install_level(const std::string& fixture, int number) const {
  copy_level_fixture(fixture, directory(), number);
}

void GameRig::put_levels(std::initializer_list<int> numbers) const {
  for (int number : numbers) put("levels/level" + std::to_string(number), "20,0,100,100,4\r\n0,0,0,0,0,0\r\n");
}

void GameRig::start_on_level(const std::string& fixture) {
  install_level(fixture, 1);
  load_level(*game_, 1);
  // Without a fresh stamp, a clock starting at 36000 would make the first regeneration step due at
  // once instead of a second later.
  state().health_regen_time = game_clock(*services_);
}

void GameRig::place_player(float x, float y, float dir) {
  GameState& st = state();
  st.player_x = x;
  st.player_y = y;
  st.player_dir = dir;
  // The image at a former position is not erased here, so a second call elsewhere leaves both on
  // the screen.
  services_->draw_image(x, y, st.sprite(Sprite::RT1), DrawMode::COPY);
}

// Both corners are included: (0, 0)-(319, 9) covers 320 * 10 = 3200 pixels. A box with x2 below x1
// counts 0.
int GameRig::count_lit(int x1, int y1, int x2, int y2) const {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += pixel(x, y) != 0 ? 1 : 0;
  }
  return count;
}

int GameRig::count_colour(int x1, int y1, int x2, int y2, int colour) const {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

std::vector<PrintRecord> GameRig::prints_of(const std::string& text) const {
  std::vector<PrintRecord> found;
  // The whole text must match, so a line printed in several pieces is found only piece by piece.
  for (const PrintRecord& p : prints())
    if (p.text == text) found.push_back(p);
  return found;
}

std::vector<std::string> GameRig::printed_texts() const {
  std::vector<std::string> texts;
  for (const PrintRecord& p : prints()) texts.push_back(p.text);
  return texts;
}

}  // namespace vortan::game::testing
