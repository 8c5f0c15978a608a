#include "launcher/menu_screen.hpp"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "title/draw_strokes.hpp"
#include "title/title_word.hpp"

namespace vortan::launcher {
namespace {

// Colours of the game's screen.
constexpr int COLOUR_TITLE = 2;         // green, as the title program's word
constexpr int COLOUR_TITLE_SHADOW = 1;  // blue, its trail
constexpr int COLOUR_BORDER = 4;        // red, the playfield's top border
constexpr int COLOUR_WALL = 32;
constexpr int COLOUR_CURSOR_BOX = 28;  // the guard boxes' grey

// The title word at scale 8 is 170 x 40 pixels.
constexpr int TITLE_SCALE = 8;
constexpr int TITLE_CENTRE_X = 160;
constexpr int TITLE_CENTRE_Y = 29;

constexpr double PICTURE_FILE = 1;
// The player's figure facing right marks the entry the cursor is on.
constexpr const char* CURSOR_PICTURE = "GFX\\RT1.GFX";

enum class Screen { MAIN, SLOTS, PACK };

void draw_frame(Services& s) {
  s.enter_graphics_screen();
  // The title word in green over a blue shadow, each stroke two pixels wide.
  title::PenState pen;
  const int x = TITLE_CENTRE_X - 85 * TITLE_SCALE / 8;
  const int y = TITLE_CENTRE_Y - 20 * TITLE_SCALE / 8;
  for (const auto& [colour, dx, dy] : {std::tuple{COLOUR_TITLE_SHADOW, 3, 3}, std::tuple{COLOUR_TITLE_SHADOW, 4, 3},
                                       std::tuple{COLOUR_TITLE, 0, 0}, std::tuple{COLOUR_TITLE, 1, 0}}) {
    title::draw_strokes(s, pen, title::frame_strokes(colour, TITLE_SCALE, x + dx, y + dy));
  }
  s.draw_line(8, 56, 311, 56, COLOUR_BORDER);
  s.draw_box(8, 60, 311, 187, COLOUR_WALL);
  s.draw_box(10, 62, 309, 185, COLOUR_WALL);
}

void print_at(Services& s, int row, int column, int colour, std::string_view text) {
  s.set_cursor(row, column);
  s.set_text_colour(colour);
  s.print_text(text, Ending::NONE);
}

// Draws a picture file of "x,y,colour" lines with its top-left corner at
// (x, y); false when it cannot be read.
bool draw_picture(Services& s, const char* name, int x, int y) {
  try {
    s.open_for_reading(name, PICTURE_FILE);
    while (!s.at_end_of_file(PICTURE_FILE)) {
      float px = 0, py = 0, colour = 0;
      s.read_items(PICTURE_FILE, px, py, colour);
      s.set_pixel(x + px, y + py, colour);
    }
    s.close_all_files();
    return true;
  } catch (const ServiceError&) {
    s.close_all_files();
    return false;
  }
}

// The main menu's entries stand a row apart, so a box fits round the one the
// cursor is on; the saved-game list is too close for one.
void draw_cursor(Services& s, int row, int label_column, int width, bool boxed) {
  const int x = 8 * (label_column - 1);
  const int y = 8 * (row - 1);
  if (boxed) s.draw_box(x - 14, y - 3, x + 8 * width + 3, y + 10, COLOUR_CURSOR_BOX);
  if (!draw_picture(s, CURSOR_PICTURE, x - 11, y)) print_at(s, row, label_column - 2, COLOUR_SELECTED, ">");
}

void draw_entries(Services& s, const std::vector<MenuEntry>& entries, const MenuCursor& cursor, Screen screen) {
  const bool main = screen == Screen::MAIN;
  const int column = screen == Screen::SLOTS ? SLOT_LABEL_COLUMN : MENU_LABEL_COLUMN;
  std::size_t width = 0;
  for (const MenuEntry& entry : entries) width = std::max(width, entry.label.size());
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const MenuEntry& entry = entries[i];
    const int row = main ? main_entry_row(i) : screen == Screen::PACK ? pack_entry_row(i) : slot_entry_row(i);
    const int colour = !entry.enabled ? COLOUR_LOCKED : i == cursor.selected() ? COLOUR_SELECTED : COLOUR_ENTRY;
    print_at(s, row, column, colour, entry.label);
    if (i == cursor.selected()) draw_cursor(s, row, column, static_cast<int>(width), main);
  }
}

void draw_main(Services& s, const std::vector<MenuEntry>& entries, const MenuCursor& cursor,
               const std::string& heading) {
  draw_frame(s);
  if (!heading.empty()) print_at(s, 9, MENU_LABEL_COLUMN, COLOUR_HEADING, heading);
  draw_entries(s, entries, cursor, heading.empty() ? Screen::MAIN : Screen::PACK);
  print_at(s, 25, 2, COLOUR_HINT, "Arrows choose  Enter starts  Esc back");
}

void draw_slots(Services& s, const std::vector<MenuEntry>& entries, const MenuCursor& cursor,
                const std::string& problem) {
  draw_frame(s);
  print_at(s, 9, 10, COLOUR_HEADING, "Continue a saved game");
  if (!problem.empty()) {
    print_at(s, 13, 4, COLOUR_ENTRY, "The saved games cannot be read:");
    print_at(s, 15, 4, COLOUR_LOCKED, problem.substr(0, 34));
  } else {
    draw_entries(s, entries, cursor, Screen::SLOTS);
    const auto damaged = std::find_if(entries.begin(), entries.end(), [](const MenuEntry& entry) {
      return entry.label.find("(cannot be read)") != std::string::npos;
    });
    if (damaged != entries.end()) {
      print_at(s, 22, 4, COLOUR_LOCKED, "Slot " + std::to_string(damaged->slot) + " of GFX\\SM.gfx cannot be played");
    }
  }
  print_at(s, 25, 2, COLOUR_HINT, "Arrows choose  Enter plays  Esc back");
}

// The dropped packs are looked for this often (in display refreshes).
constexpr int PACKS_LOOK_EVERY = 35;

// The text of a pack's description on the list's screen.
constexpr std::size_t PACK_TEXT_WIDTH = 34;

// At most `most` lines of at most `width` characters, broken between words
// where a line has a blank (a longer word is cut).
std::vector<std::string> wrapped(std::string_view text, std::size_t width, std::size_t most) {
  std::vector<std::string> lines;
  while (!text.empty() && lines.size() < most) {
    std::size_t end = text.size() <= width ? text.size() : text.rfind(' ', width);
    if (end == std::string_view::npos || end == 0) end = std::min(width, text.size());
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

// Waits for the next key of the menu, one display refresh at a time; IDLE
// when no key at all came for the setting's demo_after seconds (above 0),
// PACKS_DROPPED when a pack waits to be installed.
MenuKey next_key(Services& s, const MenuSetting& setting) {
  const double idle_after = setting.demo_after;
  double touched = s.clock_seconds();
  for (int refreshes = 0;; ++refreshes) {
    if (setting.packs_dropped && refreshes % PACKS_LOOK_EVERY == 0 && setting.packs_dropped()) {
      return MenuKey::PACKS_DROPPED;
    }
    const std::string text = s.read_key();
    if (!text.empty()) touched = s.clock_seconds();
    const MenuKey key = menu_key(text);
    if (key != MenuKey::NONE) return key;
    if (idle_after > 0 && clock_difference(s.clock_seconds(), touched) >= idle_after) return MenuKey::IDLE;
    s.wait_display_refresh();
  }
}

struct SavedGames {
  std::vector<SavedSlot> slots;
  std::string problem;  // why they cannot be read, or empty
};

SavedGames saved_games(Services& s) {
  SavedGames games;
  try {
    games.slots = read_saved_slots(s);
  } catch (const ServiceError& error) {
    games.problem = error.text() + " " + error.detail();
  }
  return games;
}

// The saved-game list; nothing when the player goes back.
std::optional<MenuChoice> choose_slot(Services& s, MenuMemory& memory, const SavedGames& games,
                                      const MenuSetting& setting) {
  const std::vector<MenuEntry> entries = slot_menu_entries(games.slots);
  MenuCursor cursor(entries, memory.slot_entry);
  while (true) {
    draw_slots(s, entries, cursor, games.problem);
    const MenuKey key = next_key(s, setting);
    if (key == MenuKey::IDLE) return MenuChoice{MenuAction::DEMO};
    if (key == MenuKey::PACKS_DROPPED) return MenuChoice{MenuAction::PACKS};
    if (key == MenuKey::BACK) return std::nullopt;
    if (key == MenuKey::ENTER && cursor.selected() >= 0) {
      memory.slot_entry = cursor.selected();
      return MenuChoice{MenuAction::LOAD_SLOT, entries[cursor.selected()].slot};
    }
    cursor.move(entries, key);
  }
}

}  // namespace

int main_entry_row(int index) { return 9 + 2 * index; }
int slot_entry_row(int index) { return 11 + index; }
int pack_entry_row(int index) { return 11 + index; }

MenuChoice choose_pack(Services& s, MenuMemory& memory, const std::vector<PackLine>& packs,
                       const MenuSetting& setting) {
  std::vector<MenuEntry> entries;
  for (std::size_t i = 0; i < packs.size() && i < PACK_LIST_LIMIT; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%-20.20s %2d level%s", packs[i].title.c_str(), packs[i].levels,
                  packs[i].levels == 1 ? "" : "s");
    entries.push_back({MenuAction::PACK, line, true, static_cast<int>(i)});
  }
  MenuCursor cursor(entries, memory.pack_entry);
  while (true) {
    draw_frame(s);
    print_at(s, 9, SLOT_LABEL_COLUMN, COLOUR_HEADING, "Level packs");
    draw_entries(s, entries, cursor, Screen::SLOTS);
    if (cursor.selected() >= 0) {
      const PackLine& pack = packs[static_cast<std::size_t>(cursor.selected())];
      print_at(s, 20, SLOT_LABEL_COLUMN, COLOUR_ENTRY, ("by " + pack.author).substr(0, 34));
      print_at(s, 21, SLOT_LABEL_COLUMN, COLOUR_HINT, pack.progress.substr(0, 34));
      const std::vector<std::string> lines = wrapped(pack.description, PACK_TEXT_WIDTH, 2);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        print_at(s, 22 + static_cast<int>(i), SLOT_LABEL_COLUMN, COLOUR_LOCKED, lines[i]);
      }
    }
    print_at(s, 25, 2, COLOUR_HINT, "Arrows choose  Enter opens  Esc quits");
    const MenuKey key = next_key(s, setting);
    if (key == MenuKey::IDLE) return {MenuAction::DEMO};
    if (key == MenuKey::PACKS_DROPPED) return {MenuAction::PACKS};
    if (key == MenuKey::BACK) return {MenuAction::QUIT};
    if (key == MenuKey::ENTER && cursor.selected() >= 0) {
      memory.pack_entry = cursor.selected();
      memory.main_entry = 0;
      return {MenuAction::PACK, cursor.selected()};
    }
    cursor.move(entries, key);
  }
}

MenuChoice run_menu(Services& s, MenuMemory& memory, const MenuSetting& setting) {
  while (true) {
    const std::optional<std::string> flags = read_progress_flags(s);
    const SavedGames games = saved_games(s);
    const bool any_saved =
        std::any_of(games.slots.begin(), games.slots.end(), [](const SavedSlot& slot) { return !slot.empty(); });
    const std::vector<MenuEntry> entries =
        main_menu_entries(unlocks_of_flags(flags.value_or("")), any_saved || !games.problem.empty(), setting.shape);
    MenuCursor cursor(entries, memory.main_entry);
    bool back_to_top = false;
    while (!back_to_top) {
      draw_main(s, entries, cursor, setting.heading);
      const MenuKey key = next_key(s, setting);
      const int selected = cursor.selected();
      if (key == MenuKey::IDLE) return {MenuAction::DEMO};
      if (key == MenuKey::PACKS_DROPPED) return {MenuAction::PACKS};
      if (key == MenuKey::BACK) {
        if (entries[selected].action == MenuAction::QUIT)
          return {setting.packs_behind ? MenuAction::PACKS : MenuAction::QUIT};
        cursor.move(entries, MenuKey::END);
      } else if (key == MenuKey::ENTER) {
        memory.main_entry = selected;
        const MenuAction action = entries[selected].action;
        if (action != MenuAction::CONTINUE) return {action};
        if (auto choice = choose_slot(s, memory, games, setting)) return *choice;
        back_to_top = true;
      } else {
        cursor.move(entries, key);
      }
    }
  }
}

}  // namespace vortan::launcher
