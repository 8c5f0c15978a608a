// What the menu offers: the levels the progress flags have unlocked, and the
// saved games.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.hpp"
#include "vortan/services.hpp"

namespace vortan::launcher {

// Level numbers the game starts with (the content of "LW.CHK").
inline constexpr int FIRST_LEVEL = 1;
inline constexpr int UNBEATABLE_LEVEL_NUMBER = 31;
inline constexpr int FIRST_PRACTICE_LEVEL = 32;  // practice level 1; 2 and 3 follow
inline constexpr int RESUME_SAVED_GAME = -1;

// Which extra levels the flag text of "game.dat" unlocks: a flag is set when
// its character is "1". Flags 1 and 2 (practice level 1 done) open practice
// level 2, flag 3 (practice level 2 done) practice level 3, flag 4 (level 30
// or 31 done) the Unbeatable Level. Practice level 1 is always open.
struct Unlocks {
  bool unbeatable_level = false;
  bool practice_2 = false;
  bool practice_3 = false;
  friend bool operator==(const Unlocks&, const Unlocks&) = default;
};
Unlocks unlocks_of_flags(std::string_view flags);

// The flag text of "game.dat" in the working directory (one text item), or
// nothing when the file is missing or unreadable.
std::optional<std::string> read_progress_flags(Services& services);

// One slot of the saved-game file.
struct SavedSlot {
  int slot = 0;
  std::string name;  // as stored: 8 characters, blank-padded
  int level = 0;
  int health = 0;
  // False for a slot the game would stop at when it is chosen: its record,
  // or one before it, cannot be read, its health cannot be shown, or its
  // level has no file (or, in a pack, is not one of its levels).
  bool loadable = true;
  // An empty slot carries the reserved name "*Nothing".
  bool empty() const;
  // The name without its padding.
  std::string shown_name() const;
};

// The ten slots of "GFX\SM.gfx" as the game resumes them, those it would
// stop at marked as not loadable. Throws ServiceError when the file is
// missing or cannot be read.
std::vector<SavedSlot> read_saved_slots(Services& services, const game::LevelSet& levels = {});

}  // namespace vortan::launcher
