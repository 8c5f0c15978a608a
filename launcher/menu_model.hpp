// The menu as data: its entries, which of them can be chosen, and the keys
// that move through them. Drawing and the keyboard are in menu_screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "launcher/pack_file.hpp"
#include "launcher/progress.hpp"

namespace vortan::launcher {

enum class MenuAction {
  NEW_GAME,
  CONTINUE,
  UNBEATABLE_LEVEL,
  PRACTICE_1,
  PRACTICE_2,
  PRACTICE_3,
  EDITOR,  // the level editor
  INSTRUCTIONS,
  QUIT,
  LOAD_SLOT,  // an entry of the saved-game list
  DEMO,       // nobody touched the menu for a while
  PACKS,      // back to the list of level packs
  PACK,       // a pack of that list
};

struct MenuEntry {
  MenuAction action = MenuAction::QUIT;
  std::string label;
  bool enabled = true;
  int slot = -1;  // LOAD_SLOT: the slot number
};

// The main menu for what is unlocked; "Continue a saved game" can be chosen
// only when a slot holds a game. A pack without the Unbeatable Level or some
// practice levels has no entries for them. With `editor`, "Level editor"
// stands before "Instructions".
std::vector<MenuEntry> main_menu_entries(const Unlocks& unlocks, bool any_saved_game, const PackShape& shape = {},
                                         bool editor = false);
// The saved-game list: a line per slot, "3  Alice     Level  5  Health  60",
// "4  (empty)" for an empty one and "4  (cannot be read)" for one the game
// cannot load; neither can be chosen.
std::vector<MenuEntry> slot_menu_entries(const std::vector<SavedSlot>& slots);

// The keys of the menu, from key texts of the typed-key queue.
// IDLE: no key at all for the time the menu waits before its demo;
// PACKS_DROPPED: a level pack was dropped into the player's folder;
// POINT: the pointer went onto an entry (or pressed it); CLICK: it was
// pressed and let go on the same entry (a click, a tap), which chooses it.
enum class MenuKey { NONE, UP, DOWN, HOME, END, PAGE_UP, PAGE_DOWN, ENTER, BACK, IDLE, PACKS_DROPPED, POINT, CLICK };
MenuKey menu_key(std::string_view key_text);

// The entry the cursor is on, moved by the keys: up and down go to the next
// entry that can be chosen (wrapping round), Home and End to the first and
// the last such entry, Page Up and Page Down `page` entries on (stopping at
// the first and the last).
class MenuCursor {
 public:
  // Starts on `preferred` when it can be chosen, else on the first entry that
  // can (or on nothing, -1, when none can).
  MenuCursor(const std::vector<MenuEntry>& entries, int preferred = 0);
  int selected() const { return selected_; }
  void move(const std::vector<MenuEntry>& entries, MenuKey key, int page = 1);
  // Puts the cursor on `index` when that entry can be chosen; false if not.
  bool select(const std::vector<MenuEntry>& entries, int index);

 private:
  int selected_ = -1;
};

// The level the game starts with for an action ("LW.CHK"): 1 for a new game,
// 31 for the Unbeatable Level, 32 to 34 for the practice levels, -1 to resume
// a saved game.
int start_level(MenuAction action);

}  // namespace vortan::launcher
