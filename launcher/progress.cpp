#include "launcher/progress.hpp"

#include "game/progress/progress_file.hpp"
#include "game/progress/save_records.hpp"
#include "game/progress/saves.hpp"
#include "game/progress/start_files.hpp"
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
    std::string flags = player_files::read_progress_flags(services.file_items(MENU_FILE));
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

std::vector<SavedSlot> read_saved_slots(Services& services, const game::LevelSet& levels) {
  // A file that is missing or cannot be read at all stops here.
  services.open_for_reading(game::SAVED_GAMES_FILE, MENU_FILE);
  services.close_all_files();
  std::vector<SavedSlot> slots;
  for (int i = 0; i < game::SAVE_SLOT_COUNT; ++i) {
    try {
      // The game's own start-up read of the slot: what is offered here plays.
      // An empty slot is never offered, so its level need not have a file.
      const player_files::SaveRecord record = game::load_saved_record(services, i);
      if (record.name != game::EMPTY_SLOT_NAME) game::resume_saved_game(services, i, levels);
      slots.push_back({i, record.name, round_to_int(record.level), round_to_int(record.health)});
    } catch (const ServiceError&) {
      services.close_all_files();
      slots.push_back({i, "", 0, 0, false});
    }
  }
  return slots;
}

}  // namespace vortan::launcher
