#include "launcher/menu_screen.hpp"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "launcher/packs.hpp"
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

// The title word at scale 6 is 128 x 30 pixels, over a frame tall enough
// for nine entries a row apart.
constexpr int TITLE_SCALE = 6;
constexpr int TITLE_CENTRE_X = 160;
constexpr int TITLE_CENTRE_Y = 20;
constexpr int BORDER_Y = 41;
constexpr int FRAME_TOP = 44;
constexpr int FRAME_BOTTOM = 187;

constexpr double PICTURE_FILE = 1;
// The player's figure facing right marks the entry the cursor is on.
constexpr const char* CURSOR_PICTURE = "GFX\\RT1.GFX";

// The heading of a screen, and the first row of the entries under it.
constexpr int HEADING_ROW = 7;
constexpr int FIRST_LISTED_ROW = 9;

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
  s.draw_line(8, BORDER_Y, 311, BORDER_Y, COLOUR_BORDER);
  s.draw_box(8, FRAME_TOP, 311, FRAME_BOTTOM, COLOUR_WALL);
  s.draw_box(10, FRAME_TOP + 2, 309, FRAME_BOTTOM - 2, COLOUR_WALL);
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

// Where a list of entries stands: the label column, the row of the first
// entry shown and the rows from one to the next, and which entries are shown
// (`shown` from `first`). Entries a row apart have room for a box round the
// one the cursor is on; the saved-game list is too close for one.
struct ListPlace {
  int column = MENU_LABEL_COLUMN;
  int first_row = FIRST_LISTED_ROW;
  int step = 1;
  int first = 0;
  int shown = 100;
  bool boxed() const { return step > 1; }
  bool shows(int index) const { return index >= first && index < first + shown; }
  int row_of(int index) const { return first_row + step * (index - first); }
};

ListPlace main_place(bool heading) {
  if (heading) return {MENU_LABEL_COLUMN, pack_entry_row(0), 1};
  return {MENU_LABEL_COLUMN, main_entry_row(0), main_entry_row(1) - main_entry_row(0)};
}

// The entry whose line holds the screen pixel (x, y): from the cursor's
// figure to the frame, and down to the next entry's line; -1 when none.
int entry_at(const ListPlace& place, int count, int x, int y) {
  if (x < 8 * (place.column - 1) - 14 || x > 309) return -1;
  for (int i = place.first; i < count && place.shows(i); ++i) {
    const int top = 8 * (place.row_of(i) - 1) - (place.boxed() ? 4 : 0);
    if (y >= top && y < top + 8 * place.step) return i;
  }
  return -1;
}

void draw_cursor(Services& s, int row, int label_column, int width, bool boxed) {
  const int x = 8 * (label_column - 1);
  const int y = 8 * (row - 1);
  if (boxed) s.draw_box(x - 14, y - 3, x + 8 * width + 3, y + 10, COLOUR_CURSOR_BOX);
  if (!draw_picture(s, CURSOR_PICTURE, x - 11, y)) print_at(s, row, label_column - 2, COLOUR_SELECTED, ">");
}

void draw_entries(Services& s, const std::vector<MenuEntry>& entries, const MenuCursor& cursor,
                  const ListPlace& place) {
  std::size_t width = 0;
  for (const MenuEntry& entry : entries) width = std::max(width, entry.label.size());
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (!place.shows(i)) continue;
    const MenuEntry& entry = entries[i];
    const int row = place.row_of(i);
    const int colour = !entry.enabled ? COLOUR_LOCKED : i == cursor.selected() ? COLOUR_SELECTED : COLOUR_ENTRY;
    print_at(s, row, place.column, colour, entry.label);
    if (i == cursor.selected()) draw_cursor(s, row, place.column, static_cast<int>(width), place.boxed());
  }
}

void draw_main(Services& s, const std::vector<MenuEntry>& entries, const MenuCursor& cursor,
               const std::string& heading) {
  draw_frame(s);
  if (!heading.empty()) print_at(s, HEADING_ROW, MENU_LABEL_COLUMN, COLOUR_HEADING, heading);
  draw_entries(s, entries, cursor, main_place(!heading.empty()));
  print_at(s, 25, 2, COLOUR_HINT, "Arrows choose  Enter starts  Esc back");
}

const ListPlace SLOT_PLACE{SLOT_LABEL_COLUMN, FIRST_LISTED_ROW, 1};

void draw_slots(Services& s, const std::vector<MenuEntry>& entries, const MenuCursor& cursor,
                const std::string& problem) {
  draw_frame(s);
  print_at(s, HEADING_ROW, 10, COLOUR_HEADING, "Continue a saved game");
  if (!problem.empty()) {
    print_at(s, 12, 4, COLOUR_ENTRY, "The saved games cannot be read:");
    print_at(s, 14, 4, COLOUR_LOCKED, problem.substr(0, 34));
  } else {
    draw_entries(s, entries, cursor, SLOT_PLACE);
    const auto damaged = std::find_if(entries.begin(), entries.end(), [](const MenuEntry& entry) {
      return entry.label.find("(cannot be read)") != std::string::npos;
    });
    if (damaged != entries.end()) {
      print_at(s, 21, 4, COLOUR_LOCKED, "Slot " + std::to_string(damaged->slot) + " of GFX\\SM.gfx cannot be played");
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

// What the pointer is over besides an entry: the pack list's "more" marks.
constexpr int MORE_ABOVE = -2;
constexpr int MORE_BELOW = -3;

struct MenuInput {
  MenuKey key = MenuKey::NONE;
  int entry = -1;  // POINT and CLICK: the entry
};

// The pointer as the menu reads it: where its button went down, so that a
// release there is a click (a tap on a touch screen), and the entry it is
// over, so that only a move onto another entry moves the cursor.
struct PointerPress {
  int at = -1;
  int over = -1;
};

// A pointer event on the menu: POINT onto an entry (or its press), CLICK
// for a release on the entry pressed, and a click on a "more" mark turns a
// page; NONE for the rest.
MenuInput pointer_input(const PointerEvent& event, const std::function<int(int, int)>& hit, PointerPress& press) {
  if (event.button != PointerButton::LEFT) return {};
  const int at = hit(event.x, event.y);
  if (event.kind == PointerEvent::Kind::DOWN) {
    press.at = at;
    return at >= 0 ? MenuInput{MenuKey::POINT, at} : MenuInput{};
  }
  if (event.kind == PointerEvent::Kind::UP) {
    const int pressed = press.at;
    press.at = -1;
    if (at != pressed || at == -1) return {};
    if (at == MORE_ABOVE) return {MenuKey::PAGE_UP};
    if (at == MORE_BELOW) return {MenuKey::PAGE_DOWN};
    return {MenuKey::CLICK, at};
  }
  const int before = press.over;
  press.over = at;
  return at >= 0 && at != before ? MenuInput{MenuKey::POINT, at} : MenuInput{};
}

// Waits for the next key (or pointer event) of the menu, one display
// refresh at a time; IDLE when nothing at all came for the setting's
// demo_after seconds (above 0), PACKS_DROPPED when a pack waits to be
// installed. `hit` names what is at a screen pixel.
MenuInput next_input(Services& s, const MenuSetting& setting, const std::function<int(int, int)>& hit,
                     PointerPress& press) {
  const double idle_after = setting.demo_after;
  double touched = s.clock_seconds();
  if (setting.pointer) s.use_pointer();
  for (int refreshes = 0;; ++refreshes) {
    if (setting.packs_dropped && refreshes % PACKS_LOOK_EVERY == 0 && setting.packs_dropped()) {
      return {MenuKey::PACKS_DROPPED};
    }
    const std::string text = s.read_key();
    if (!text.empty()) touched = s.clock_seconds();
    const MenuKey key = menu_key(text);
    if (key != MenuKey::NONE) return {key};
    while (const std::optional<PointerEvent> event = s.read_pointer_event()) {
      touched = s.clock_seconds();
      const MenuInput input = pointer_input(*event, hit, press);
      if (input.key != MenuKey::NONE) return input;
    }
    if (idle_after > 0 && clock_difference(s.clock_seconds(), touched) >= idle_after) return {MenuKey::IDLE};
    s.wait_display_refresh();
  }
}

// The key a pointer's input comes to once the cursor followed it: ENTER for
// a click on an entry that can be chosen, NONE for the rest; a key as it is.
MenuKey followed(const MenuInput& input, const std::vector<MenuEntry>& entries, MenuCursor& cursor) {
  if (input.key == MenuKey::POINT) {
    cursor.select(entries, input.entry);
    return MenuKey::NONE;
  }
  if (input.key == MenuKey::CLICK) return cursor.select(entries, input.entry) ? MenuKey::ENTER : MenuKey::NONE;
  return input.key;
}

struct SavedGames {
  std::vector<SavedSlot> slots;
  std::string problem;  // why they cannot be read, or empty
};

SavedGames saved_games(Services& s, const MenuSetting& setting) {
  SavedGames games;
  try {
    games.slots = read_saved_slots(s, level_set_of(setting.shape, setting.shipped));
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
  PointerPress press;
  const auto hit = [&](int x, int y) { return entry_at(SLOT_PLACE, static_cast<int>(entries.size()), x, y); };
  while (true) {
    draw_slots(s, entries, cursor, games.problem);
    const MenuKey key = followed(next_input(s, setting, hit, press), entries, cursor);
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

int main_entry_row(int index) { return HEADING_ROW + 2 * index; }
int slot_entry_row(int index) { return FIRST_LISTED_ROW + index; }
int pack_entry_row(int index) { return FIRST_LISTED_ROW + index; }
int pack_list_row(int shown_index) { return FIRST_LISTED_ROW + shown_index; }

MenuChoice choose_pack(Services& s, MenuMemory& memory, const std::vector<PackLine>& packs,
                       const MenuSetting& setting) {
  std::vector<MenuEntry> entries;
  for (std::size_t i = 0; i < packs.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%-20.20s %2d level%s", packs[i].title.c_str(), packs[i].levels,
                  packs[i].levels == 1 ? "" : "s");
    entries.push_back({MenuAction::PACK, line, true, static_cast<int>(i)});
  }
  const int count = static_cast<int>(entries.size());
  MenuCursor cursor(entries, memory.pack_entry);
  PointerPress press;
  ListPlace place{SLOT_LABEL_COLUMN, pack_list_row(0), 1, memory.pack_top, PACK_LIST_ROWS};
  const auto hit = [&](int x, int y) {
    const int row = y / 8 + 1;
    if (x >= 8 * (SLOT_LABEL_COLUMN - 1) && x <= 309) {
      if (row == PACK_LIST_MORE_ABOVE_ROW && place.first > 0) return MORE_ABOVE;
      if (row == PACK_LIST_MORE_BELOW_ROW && place.first + PACK_LIST_ROWS < count) return MORE_BELOW;
    }
    return entry_at(place, count, x, y);
  };
  while (true) {
    // The rows shown follow the cursor.
    const int selected = std::max(cursor.selected(), 0);
    place.first = std::clamp(place.first, std::max(0, selected - PACK_LIST_ROWS + 1), selected);
    place.first = std::clamp(place.first, 0, std::max(0, count - PACK_LIST_ROWS));
    draw_frame(s);
    print_at(s, HEADING_ROW, SLOT_LABEL_COLUMN, COLOUR_HEADING, "Level packs");
    if (count > PACK_LIST_ROWS) {
      print_at(s, HEADING_ROW, 28, COLOUR_LOCKED,
               std::to_string(place.first + 1) + "-" + std::to_string(std::min(count, place.first + PACK_LIST_ROWS)) +
                   " of " + std::to_string(count));
    }
    if (place.first > 0) print_at(s, PACK_LIST_MORE_ABOVE_ROW, SLOT_LABEL_COLUMN, COLOUR_HINT, "^ more");
    if (place.first + PACK_LIST_ROWS < count) {
      print_at(s, PACK_LIST_MORE_BELOW_ROW, SLOT_LABEL_COLUMN, COLOUR_HINT, "v more");
    }
    draw_entries(s, entries, cursor, place);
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
    const MenuInput input = next_input(s, setting, hit, press);
    memory.pack_top = place.first;
    const MenuKey key = followed(input, entries, cursor);
    if (key == MenuKey::IDLE) return {MenuAction::DEMO};
    if (key == MenuKey::PACKS_DROPPED) return {MenuAction::PACKS};
    if (key == MenuKey::BACK) return {MenuAction::QUIT};
    if (key == MenuKey::ENTER && cursor.selected() >= 0) {
      memory.pack_entry = cursor.selected();
      memory.main_entry = 0;
      return {MenuAction::PACK, cursor.selected()};
    }
    if (key == MenuKey::PAGE_UP || key == MenuKey::PAGE_DOWN) {
      // A page on: the list and the cursor move together.
      const int step = key == MenuKey::PAGE_UP ? -PACK_LIST_ROWS : PACK_LIST_ROWS;
      place.first = std::clamp(place.first + step, 0, std::max(0, count - PACK_LIST_ROWS));
    }
    cursor.move(entries, key, PACK_LIST_ROWS);
  }
}

MenuChoice run_menu(Services& s, MenuMemory& memory, const MenuSetting& setting) {
  while (true) {
    const std::optional<std::string> flags = read_progress_flags(s);
    const SavedGames games = saved_games(s, setting);
    const bool any_saved =
        std::any_of(games.slots.begin(), games.slots.end(), [](const SavedSlot& slot) { return !slot.empty(); });
    const std::vector<MenuEntry> entries = main_menu_entries(
        unlocks_of_flags(flags.value_or("")), any_saved || !games.problem.empty(), setting.shape, setting.editor);
    MenuCursor cursor(entries, memory.main_entry);
    PointerPress press;
    const ListPlace place = main_place(!setting.heading.empty());
    const auto hit = [&](int x, int y) { return entry_at(place, static_cast<int>(entries.size()), x, y); };
    bool back_to_top = false;
    while (!back_to_top) {
      draw_main(s, entries, cursor, setting.heading);
      const MenuKey key = followed(next_input(s, setting, hit, press), entries, cursor);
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
