/*
 * Decides what the launcher's menus offer and how keys move through them, without drawing
 * anything. The entry builders make a list in which locked or unusable choices stay visible but
 * disabled, and MenuCursor keeps an index into that list, passing over disabled entries. The
 * cursor does not store the list, so each call must be given the one its index belongs to. A
 * chosen action becomes a level number through start_level.
 */
#include "launcher/menu_model.hpp"

#include <algorithm>
#include <cstdio>

namespace vortan::launcher {

std::vector<MenuEntry> main_menu_entries(const Unlocks& unlocks, bool any_saved_game, const PackShape& shape,
                                         bool editor) {
  std::vector<MenuEntry> entries{{MenuAction::NEW_GAME, "New game", true},
                                 {MenuAction::CONTINUE, "Continue a saved game", any_saved_game}};
  // A level the pack lacks gets no entry at all, while one it has but the player has not unlocked
  // is listed disabled.
  if (shape.unbeatable_level)
    entries.push_back({MenuAction::UNBEATABLE_LEVEL, "The Unbeatable Level", unlocks.unbeatable_level});
  const MenuEntry practice[] = {{MenuAction::PRACTICE_1, "Practice level 1", true},
                                {MenuAction::PRACTICE_2, "Practice level 2", unlocks.practice_2},
                                {MenuAction::PRACTICE_3, "Practice level 3", unlocks.practice_3}};
  // The second bound keeps the index inside the table: a shape with 5 practice levels still lists
  // 3.
  for (int i = 0; i < shape.practice_levels && i < 3; ++i) entries.push_back(practice[i]);
  if (editor) entries.push_back({MenuAction::EDITOR, "Level editor", true});
  entries.push_back({MenuAction::INSTRUCTIONS, "Instructions", true});
  entries.push_back({MenuAction::QUIT, "Quit", true});
  return entries;
}

std::vector<MenuEntry> slot_menu_entries(const std::vector<SavedSlot>& slots) {
  std::vector<MenuEntry> entries;
  for (const SavedSlot& slot : slots) {
    MenuEntry entry;
    entry.action = MenuAction::LOAD_SLOT;
    entry.slot = slot.slot;
    entry.enabled = slot.loadable && !slot.empty();
    char line[64];
    // Tested before emptiness, so a slot that cannot be read is never shown as empty.
    if (!slot.loadable) {
      std::snprintf(line, sizeof line, "%d  (cannot be read)", slot.slot);
    } else if (slot.empty()) {
      std::snprintf(line, sizeof line, "%d  (empty)", slot.slot);
    } else {
      // Padding keeps the columns aligned: slot 3, "ANNA", level 7, health 90 gives "3  ANNA
      // Level  7  Health  90". A longer line would be cut to fit the buffer.
      std::snprintf(line, sizeof line, "%d  %-8s  Level %2d  Health %3d", slot.slot, slot.shown_name().c_str(),
                    slot.level, slot.health);
    }
    entry.label = line;
    entries.push_back(entry);
  }
  return entries;
}

MenuKey menu_key(std::string_view key) {
  // Extended keys arrive as a zero character followed by the key's scan code.
  if (key.size() == 2 && key[0] == '\0') {
    switch (static_cast<unsigned char>(key[1])) {
      case 0x48: return MenuKey::UP;
      case 0x50: return MenuKey::DOWN;
      case 0x47: return MenuKey::HOME;
      case 0x4F: return MenuKey::END;
      case 0x49: return MenuKey::PAGE_UP;
      case 0x51: return MenuKey::PAGE_DOWN;
      default: return MenuKey::NONE;
    }
  }
  if (key == "\r" || key == " ") return MenuKey::ENTER;
  if (key == "\x1b") return MenuKey::BACK;
  return MenuKey::NONE;
}

MenuCursor::MenuCursor(const std::vector<MenuEntry>& entries, int preferred) {
  if (preferred >= 0 && preferred < static_cast<int>(entries.size()) && entries[preferred].enabled) {
    selected_ = preferred;
    return;
  }
  // HOME does not look at the present selection, so it works before the cursor has one. With no
  // enabled entry the selection becomes -1.
  move(entries, MenuKey::HOME);
}

bool MenuCursor::select(const std::vector<MenuEntry>& entries, int index) {
  if (index < 0 || index >= static_cast<int>(entries.size()) || !entries[index].enabled) return false;
  selected_ = index;
  return true;
}

void MenuCursor::move(const std::vector<MenuEntry>& entries, MenuKey key, int page) {
  const int count = static_cast<int>(entries.size());
  auto first_from = [&](int start, int step) {
    for (int i = 0; i < count; ++i) {
      // The remainder of a negative number is negative in C++, hence the added count. Going up
      // from entry 0 of 5 starts at -1, which becomes 4, the last entry.
      const int index = ((start + step * i) % count + count) % count;
      if (entries[index].enabled) return index;
    }
    return -1;
  };
  if (count == 0) {
    selected_ = -1;
    return;
  }
  switch (key) {
    case MenuKey::UP:
      // The search covers a full circle, so a sole enabled entry finds itself again. With nothing
      // selected, the arrows do nothing.
      if (selected_ >= 0) selected_ = first_from(selected_ - 1, -1);
      break;
    case MenuKey::DOWN:
      if (selected_ >= 0) selected_ = first_from(selected_ + 1, 1);
      break;
    case MenuKey::PAGE_UP:
    case MenuKey::PAGE_DOWN: {
      if (selected_ < 0) break;
      // The entry `page` on, or the nearest before it that can be chosen.
      const int step = key == MenuKey::PAGE_UP ? -1 : 1;
      // Paging stops at the ends instead of wrapping. From entry 2 of 10 with a page of 5 the
      // target is 7; if that is disabled, 6 down to 3 are tried, and failing those the cursor
      // stays.
      const int target = std::clamp(selected_ + step * page, 0, count - 1);
      for (int i = target; i != selected_; i -= step) {
        if (entries[i].enabled) {
          selected_ = i;
          break;
        }
      }
      break;
    }
    case MenuKey::HOME: selected_ = first_from(0, 1); break;
    case MenuKey::END: selected_ = first_from(count - 1, -1); break;
    default: break;
  }
}

int start_level(MenuAction action) {
  switch (action) {
    case MenuAction::NEW_GAME: return FIRST_LEVEL;
    case MenuAction::UNBEATABLE_LEVEL: return UNBEATABLE_LEVEL_NUMBER;
    case MenuAction::PRACTICE_1: return FIRST_PRACTICE_LEVEL;
    case MenuAction::PRACTICE_2: return FIRST_PRACTICE_LEVEL + 1;
    case MenuAction::PRACTICE_3: return FIRST_PRACTICE_LEVEL + 2;
    // A saved game has no level number yet: this value asks for a resume, and the slot is found in
    // the menu entry.
    case MenuAction::LOAD_SLOT: return RESUME_SAVED_GAME;
    // The remaining actions start no level, which 0 tells the caller.
    default: return 0;
  }
}

}  // namespace vortan::launcher
