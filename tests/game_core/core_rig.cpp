/*
 * Pairs a headless run with a Game built on its services, and lets tests put files in the run's
 * folder, load pictures and count pixels.
 */
#include "core_rig.hpp"

#include "game/assets/sprites.hpp"

namespace vortan::game::testing {

std::filesystem::path fixtures_directory() { return VORTAN_FIXTURES_DIR; }
std::filesystem::path shipped_data_directory() { return VORTAN_SOURCE_DATADIR; }

// run_ is declared before game_ in the class, so its services exist when the Game takes them.
CoreRig::CoreRig(RigOptions options)
    : run_(options.script, {.arguments = options.arguments,
                            .clock = options.clock,
                            .data_directory = shipped_data_directory(),
                            .folder_prefix = "vortan-core"}),
      game_(std::make_unique<Game>(Game{run_.services(), Build::MAIN, {}})) {
  game_->state.sound_on = options.sound_on ? 1 : 0;
}

void CoreRig::install_level(const std::string& fixture, int number) {
  std::filesystem::create_directories(directory() / "levels");
  // Without overwrite_existing, copy_file would fail when a test installs a second fixture under
  // the same number.
  std::filesystem::copy_file(fixtures_directory() / "levels" / fixture,
                             directory() / "levels" / ("level" + std::to_string(number)),
                             std::filesystem::copy_options::overwrite_existing);
}

void CoreRig::write_file(const std::string& relative_path, const std::string& text) {
  write_crlf_file(directory() / relative_path, text);
}

void CoreRig::enter_game_screen() {
  services().enter_graphics_screen();
  load_sprites(*game_);
}

int CoreRig::count_lit(int x1, int y1, int x2, int y2) const {
  // Both corners belong to the box, so (0, 0)-(7, 7) covers 64 pixels.
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += pixel(x, y) != 0 ? 1 : 0;
  }
  return count;
}

}  // namespace vortan::game::testing
