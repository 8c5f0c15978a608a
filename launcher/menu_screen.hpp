// The launcher's menu on the graphics screen, in the look of the game: the
// stroke-lettered title, the red border line, a frame of wall colour, the
// player's figure beside the entry the cursor is on.
#pragma once

#include <functional>

#include "launcher/menu_model.hpp"
#include "vortan/services.hpp"

namespace vortan::launcher {

struct MenuChoice {
  MenuAction action = MenuAction::QUIT;
  int slot = -1;  // LOAD_SLOT: the saved game to resume; PACK: the pack's place in the list
};

// What the main menu is for.
struct MenuSetting {
  double demo_after = 0;  // above 0: DEMO after this many seconds untouched
  PackShape shape{};      // the levels of the pack it plays
  // The pack's title above its entries (then a row apart, without the box);
  // empty for the shipped levels.
  std::string heading;
  bool packs_behind = false;  // Esc on Quit goes back to the list of packs
  // True when a level pack waits to be installed: the menu then returns
  // PACKS, so that the session installs it and shows the list.
  std::function<bool()> packs_dropped;
  bool editor = false;   // the menu offers the level editor
  bool pointer = false;  // entries are chosen by the pointer too (a click, a tap)
  bool shipped = true;   // the shipped levels; false for a pack, which plays only its own
};

// A line of the list of level packs.
struct PackLine {
  std::string title, author, description, progress;
  int levels = 0;
};

// Where the cursors were, so the menu comes back where the player left it.
struct MenuMemory {
  int main_entry = 0;
  int slot_entry = 0;
  int pack_entry = 0;
  int pack_top = 0;  // the first pack the list shows
};

// Shows the menu, reading the progress flags and the saved games from the
// working directory, and returns what the player chose: arrows move, Enter
// chooses, Esc goes back (from the main menu to its Quit entry, and Quit when
// it is already there). With `demo_after` above 0, a menu nobody touches for
// that many seconds returns DEMO. Throws QuitRequested when the window is
// closed.
MenuChoice run_menu(Services& services, MenuMemory& memory, const MenuSetting& setting = {});

// The list of level packs: title, levels, and under it the author, how far
// the player got and the description of the pack the cursor is on. It shows
// PACK_LIST_ROWS packs at a time and scrolls with the cursor; "more" above
// or below says there are others (Page Up and Page Down, or a click on it,
// turn a page). Returns PACK with its place, QUIT on Esc, DEMO when
// untouched for `demo_after`.
MenuChoice choose_pack(Services& services, MenuMemory& memory, const std::vector<PackLine>& packs,
                       const MenuSetting& setting);
inline constexpr int PACK_LIST_ROWS = 10;

// Screen rows of the entries (1-based grid rows), for tests: the main
// menu's, the saved games', a pack's menu (under its title), and the pack
// list's rows from its top, with the rows of its "more" marks.
int main_entry_row(int index);
int slot_entry_row(int index);
int pack_entry_row(int index);
int pack_list_row(int shown_index);
inline constexpr int PACK_LIST_MORE_ABOVE_ROW = 8;
inline constexpr int PACK_LIST_MORE_BELOW_ROW = 19;
inline constexpr int MENU_LABEL_COLUMN = 10;
inline constexpr int SLOT_LABEL_COLUMN = 5;

// Colours of the entries.
inline constexpr int COLOUR_ENTRY = 7;      // light grey
inline constexpr int COLOUR_SELECTED = 15;  // white
inline constexpr int COLOUR_LOCKED = 8;     // dark grey
inline constexpr int COLOUR_HINT = 3;       // cyan, as the game's dialogues
inline constexpr int COLOUR_HEADING = 10;   // light green

}  // namespace vortan::launcher
