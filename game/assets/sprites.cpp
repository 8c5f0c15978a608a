// Loading the sprite images: each picture is drawn point by point in the
// top-left corner of the visible screen and captured from there.
#include "game/assets/sprites.hpp"

#include <string>

#include "game/assets/sprite_table.hpp"

namespace vortan::game {

namespace {

constexpr const char* LIST_NAME = "GFX\\GFXLIST.LST";
constexpr double LIST_FILE = 1;
constexpr double PICTURE_FILE = 2;
// The list holds at most this many entries; the rest of the file is ignored.
constexpr int MAX_LIST_ENTRIES = SPRITE_COUNT;

// Draws the points of "GFX\" + name + ".GFX"; points off the screen are
// ignored by set_pixel.
void draw_picture(Services& s, const std::string& name) {
  s.open_for_reading("GFX\\" + name + ".GFX", PICTURE_FILE);
  while (!s.at_end_of_file(PICTURE_FILE)) {
    float x = 0, y = 0, colour = 0;
    s.read_items(PICTURE_FILE, x, y, colour);
    s.set_pixel(x, y, colour);
  }
  s.close_file(PICTURE_FILE);
}

}  // namespace

void load_sprites(Game& g) {
  Services& s = g.services;
  for (const auto& entry : SPRITE_TABLE) g.state.sprite(entry.sprite).capacity = entry.capacity;

  s.open_for_reading(LIST_NAME, LIST_FILE);
  for (int entry = 1; entry <= MAX_LIST_ENTRIES; ++entry) {
    const std::string position = s.file_position(LIST_FILE);
    std::string name;
    float right = 0, bottom = 0;
    s.read_items(LIST_FILE, name, right, bottom);
    if (name.empty()) break;
    try {
      draw_picture(s, name);
      // A name that is none of the 22 is drawn and then thrown away.
      if (const auto sprite = sprite_of_name(name)) {
        s.capture_image(0, 0, right, bottom, g.state.sprite(*sprite));
      }
    } catch (const ServiceError& error) {
      // A bad name or size is the list's: say which entry it came from.
      throw ServiceError(error.text(),
                         error.detail() + " (" + LIST_NAME + " entry " + std::to_string(entry) + ", " + position + ")");
    }
    // Only the 26x26 corner is wiped: points further out stay until the
    // final clear and may end up in a later, larger capture.
    s.fill_box(0, 0, 25, 25, 0);
  }
  s.close_file(LIST_FILE);
  s.clear_screen();
}

}  // namespace vortan::game
