/*
 * Turns the progress flags and the saved-games file into what the menu can offer. Both readers go
 * through Services under one shared file number, so each closes its files on success and on
 * failure before the number is used again. They differ on errors: missing flags become nullopt,
 * while a saved-games failure is passed on to the caller.
 */
#include "launcher/progress.hpp"

#include "game/progress/progress_file.hpp"
#include "game/progress/save_records.hpp"
#include "launcher/player_file_check.hpp"
#include "vortan/read_file.hpp"
#include "vortan/text.hpp"

namespace vortan::launcher {
namespace {

// File number of the launcher's reads; each read opens and closes it whole.
constexpr double MENU_FILE = 1;

// Positions count from 1, so position 0 is not allowed. A text shorter than the position leaves
// that flag unset.
bool flag_set(std::string_view flags, std::size_t position) {
  return position <= flags.size() && flags[position - 1] == '1';
}

}  // namespace

// For "1101" practice level 2 and the Unbeatable Level are open, and practice level 3 stays
// closed.
Unlocks unlocks_of_flags(std::string_view flags) {
  Unlocks unlocks;
  unlocks.practice_2 = flag_set(flags, 1) && flag_set(flags, 2);
  unlocks.practice_3 = flag_set(flags, 3);
  unlocks.unbeatable_level = flag_set(flags, 4);
  return unlocks;
}

std::optional<std::string> read_progress_flags(Services& services) {
  try {
    services.open_for_reading(game::PROGRESS_FILE, MENU_FILE);
    std::string flags;
    services.read_items(MENU_FILE, flags);
    services.close_all_files();
    return flags;
  } catch (const ServiceError&) {
    services.close_all_files();
    return std::nullopt;
  }
}

// A slot marked as not loadable has the name "" and so is not empty in this sense; callers need to
// look at loadable as well.
bool SavedSlot::empty() const { return name == game::EMPTY_SLOT_NAME; }

std::string SavedSlot::shown_name() const { return trim_trailing_blanks(name); }

std::vector<SavedSlot> read_saved_slots(Services& services) {
  std::vector<SavedSlot> slots;
  services.open_for_reading(game::SAVED_GAMES_FILE, MENU_FILE);
  // The records are read one after another: past a damaged one they would
  // show shifted values, so only the whole ones before it are read.
  int loadable = game::SAVE_SLOT_COUNT;
  if (const auto path = find_player_file(services.file_places().working_directory, game::SAVED_GAMES_FILE)) {
    try {
      // This reads the file a second time, by its path, while the services still hold it open;
      // hence the close before rethrowing.
      loadable = check_saved_games(read_whole_file(*path, game::SAVED_GAMES_FILE)).loadable;
    } catch (...) {
      services.close_all_files();
      throw;
    }
  }
  try {
    for (int i = 0; i < loadable; ++i) {
      float slot = 0, level = 0, health = 0;
      std::string name;
      services.read_items(MENU_FILE, slot, name, level, health);
      slots.push_back({round_to_int(slot), name, round_to_int(level), round_to_int(health)});
    }
  } catch (...) {
    services.close_all_files();
    throw;
  }
  services.close_all_files();
  // The list is filled up to its full length, so an index is also a slot number. With loadable at
  // 3, slots 0 to 2 come from the file and the rest are placeholders.
  for (int i = loadable; i < game::SAVE_SLOT_COUNT; ++i) slots.push_back({i, "", 0, 0, false});
  return slots;
}

}  // namespace vortan::launcher
