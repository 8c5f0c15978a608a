// A player's session: the logo, the title, then the menu and whatever the
// player chooses from it, one program after another in one window. Every
// program gets services of its own over the same backend, in the player's
// directory, with its own command line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher/menu_screen.hpp"
#include "launcher/packs.hpp"
#include "player_files/player_files.hpp"
#include "vortan/backend.hpp"
#include "vortan/file_store.hpp"
#include "vortan/machine.hpp"
#include "vortan/services.hpp"

namespace vortan::launcher {

struct SessionOptions {
  bool skip_intro = false;
  // The menu plays a demo when nobody touches it for DEMO_AFTER_SECONDS.
  bool demo = false;
  // Shown in the window before the first menu (see startup_notice.hpp).
  std::vector<std::string> startup_problems;
  // The level packs the menu offers; none: the shipped levels alone, in the
  // working directory.
  std::vector<PackEntry> packs;
  // When given: installs the packs dropped into the player's folder and
  // returns the packs then, each time the menu comes back; and tells when
  // one waits, so the menu comes back for it.
  std::function<std::vector<PackEntry>()> refresh_packs;
  std::function<bool()> packs_dropped;
  // When given, the menu offers "Level editor", which runs it on services of
  // its own over the session's backend (in the player's folder); it returns
  // true when the window was closed.
  std::function<bool(Backend&, const FilePlaces&)> edit_levels;
};

// Where the menu's "Level editor" keeps the player's own pack, in his folder.
inline constexpr const char* EDITED_PACK_FOLDER = "my-packs";
inline constexpr const char* EDITED_PACK_FILE = "my-levels.vortanpack";

// Files the launcher writes for the game in the working directory.
using player_files::SAVED_GAME_CHOICE_FILE;
using player_files::START_LEVEL_FILE;

// Writes "LW.CHK" with the level to start (and, to resume a saved game,
// "LG.FLG" with its slot) in the printed-number form the game reads, after
// taking the working directory's lock into `lock`. The caller keeps it until
// its game has read them: another launcher's menu in the same folder waits
// so long, and never replaces the choice before the game sees it.
void write_start_files(Services& services, const MenuChoice& choice, std::optional<FolderLock>& lock);

// Runs the session until the player quits from the menu or closes the window.
// Returns 0, or 1 when the menu failed (its message was shown). When
// `last_machine` is given it receives the machine of the last program as it
// ended, so a replay can be compared with its recording.
int run_session(Backend& backend, const FilePlaces& places, const SessionOptions& options,
                Machine* last_machine = nullptr);

}  // namespace vortan::launcher
