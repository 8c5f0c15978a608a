// The contact sheet of the shipped pictures: every image drawn three times
// its size under its name, as a headless snapshot shows it. Set
// VORTAN_DOC_PICTURES to a folder to keep the sheet (docs/sprites.png is
// made this way).
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/assets/sprite_table.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/text.hpp"

namespace vortan::game::testing {
namespace {

constexpr int SCALE = 3;
constexpr int CELL = 48;  // six text cells each way
constexpr int COLUMNS = 6;
constexpr int FRAME_COLOUR = 20;  // a dark grey of the grey ramp
constexpr int LABEL_COLOUR = 15;

int cell_x(std::size_t index) { return static_cast<int>(index % COLUMNS) * CELL; }
int cell_y(std::size_t index) { return static_cast<int>(index / COLUMNS) * CELL; }

TEST(GameCoreSpriteSheet, SnapshotShowsEveryPictureEnlarged) {
  GameRig rig({.script = "at 1 snapshot sprites\nat 100000 quit\n", .pictures = Pictures::SHIPPED});
  // The backend writes snapshots into the process's current directory.
  const test_support::CurrentDirectory here(rig.directory());
  Services& s = rig.services();
  for (std::size_t index = 0; index < SPRITE_TABLE.size(); ++index) {
    const SpriteTableEntry& entry = SPRITE_TABLE[index];
    const SpriteImage& image = rig.state().sprite(entry.sprite);
    s.set_cursor(cell_y(index) / 8 + 1, cell_x(index) / 8 + 1);
    s.set_text_colour(LABEL_COLOUR);
    s.print_text(entry.name, Ending::NONE);
    const int x0 = cell_x(index) + 2, y0 = cell_y(index) + 11;
    s.draw_box(x0 - 1, y0 - 1, x0 + image.width * SCALE, y0 + image.height * SCALE, FRAME_COLOUR);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const int colour = image.pixels[static_cast<std::size_t>(y * image.width + x)];
        s.fill_box(x0 + x * SCALE, y0 + y * SCALE, x0 + x * SCALE + SCALE - 1, y0 + y * SCALE + SCALE - 1, colour);
      }
    }
  }
  s.wait_seconds(1.5);

  const Snapshot sheet = read_snapshot(rig.directory() / "sprites.png");
  ASSERT_EQ(sheet.width, SCREEN_WIDTH);
  ASSERT_EQ(sheet.height, SCREEN_HEIGHT);
  for (std::size_t index = 0; index < SPRITE_TABLE.size(); ++index) {
    const SpriteImage& image = rig.state().sprite(SPRITE_TABLE[index].sprite);
    const int x0 = cell_x(index) + 2, y0 = cell_y(index) + 11;
    for (int y = 0; y < image.height * SCALE; ++y) {
      for (int x = 0; x < image.width * SCALE; ++x) {
        ASSERT_EQ(sheet.at(x0 + x, y0 + y),
                  image.pixels[static_cast<std::size_t>((y / SCALE) * image.width + x / SCALE)])
            << SPRITE_TABLE[index].name << " at " << x << "," << y;
      }
    }
  }
  if (const char* keep = std::getenv("VORTAN_DOC_PICTURES")) {
    std::filesystem::copy_file(rig.directory() / "sprites.png",
                               std::filesystem::absolute(here.previous() / keep) / "sprites.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace vortan::game::testing
