// Check of the level editor's reader, on a level file opened for editing:
// the level is read, written back, and drawn as the editor shows it.
#include <cmath>
#include <string>

#include "editor/editor.hpp"
#include "editor/editor_screen.hpp"
#include "editor/level_model.hpp"
#include "fuzz/checks/fuzz_machine.hpp"
#include "fuzz/checks/reader_checks.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"

namespace vortan::fuzz {
namespace {

// The screen and the shipped pictures, made once: every check draws on them.
struct EditorScreen {
  FuzzBackend backend;
  Services s{backend, "", FilePlaces{shipped_data_directory(), {}}};
  game::Game pictures{s};
  EditorScreen() {
    s.use_pointer();
    s.enter_graphics_screen();
    game::load_sprites(pictures);
  }
};

EditorScreen& editor_screen() {
  static EditorScreen screen;
  return screen;
}

}  // namespace

void check_editor_level(std::string_view bytes) {
  const std::string name = "levels\\level1";
  editor::Level level;
  try {
    level = editor::read_level(bytes, name);
  } catch (const ServiceError& error) {
    expect_names_file(error, name, bytes);
    return;
  }
  // What the editor writes reads back as the same level, and writes the same.
  const std::string written = editor::write_level(level);
  editor::Level again;
  try {
    again = editor::read_level(written, name);
  } catch (const ServiceError& error) {
    violation("the written level is refused: " + std::string(error.what()) + "\n" + written);
  }
  if (editor::write_level(again) != written) violation("the written level reads back as another:\n" + written);

  EditorScreen& screen = editor_screen();
  editor::Editor e;
  e.level = std::move(level);
  e.sizes = editor::picture_sizes(screen.pictures.state);
  e.selected = e.level.records.empty() ? -1 : 0;
  editor::draw_editor(screen.s, e, screen.pictures.state, {});
  for (std::size_t i = 0; i < e.level.records.size() && i < 64; ++i) {
    e.selected = static_cast<int>(i);
    (void)editor::describe(e, e.selected);
    (void)editor::object_box(e, e.level.records[i]);
  }
}

}  // namespace vortan::fuzz
