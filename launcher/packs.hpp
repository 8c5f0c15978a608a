// The level packs a player has: the shipped levels, which play in the
// player's own folder as they always have, and the packs installed under
// "packs" in it, each in a folder of its own with its levels and its own
// progress flags, saved games and speed. Installing checks every level with
// the level checker first; a pack that fails anything is refused whole and
// nothing of it is written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "launcher/pack_file.hpp"

namespace vortan::launcher {

inline constexpr const char* PACKS_FOLDER = "packs";
// The pack's own file, kept in its folder as it was installed.
inline constexpr const char* INSTALLED_PACK_FILE = "pack.vortanpack";

struct PackEntry {
  std::string title, author, description;
  PackShape shape;
  std::filesystem::path folder;  // where the game plays it
  bool shipped = false;
  int level_count() const;
};

// The levels the game plays of a pack: a pack's own only (a save of a level
// it does not hold is refused, never played from the shipped levels), or for
// the shipped set any it finds.
game::LevelSet level_set_of(const PackShape& shape, bool shipped);

// The shipped levels as a pack, playing in the player's folder.
PackEntry shipped_pack(const std::filesystem::path& player_directory);
// The shipped pack, then the installed ones in the order of their titles
// (then of their authors). A
// pack folder whose file cannot be read any more is left out.
std::vector<PackEntry> known_packs(const std::filesystem::path& player_directory);

// How far the player got in a pack, from its own files: "finished" once its
// last main level was beaten, else the furthest level a saved game holds
// ("saved at level 7"), else "new".
std::string pack_progress(const PackEntry& pack);

// Reads a pack's text and checks each of its levels with the level checker
// (the pictures from `data_directory`). The problem, when there is one, names
// the level and, for an unsound one, the checker's findings, a line each.
PackReading check_pack(std::string_view bytes, const std::filesystem::path& data_directory);

// The pack's levels and a new player's files in `folder` (made if needed),
// with the pack's own file beside them.
void lay_out_pack(const Pack& pack, std::string_view bytes, const std::filesystem::path& folder);

struct PackInstall {
  bool installed = false;
  // "installed "Dockside" by A. Player (3 levels)", or the refusal:
  // "FILE: levels\level2: record 4, line 4: ..." (more lines for more
  // findings).
  std::string message;
  std::filesystem::path folder;
};

// Installs the pack file into the player's folder, after every check. A
// pack with the title of an installed one replaces its levels and keeps its
// progress.
PackInstall install_pack_file(const std::filesystem::path& file, const std::filesystem::path& player_directory,
                              const std::filesystem::path& data_directory);

// Installs every pack file dropped into the player's "packs" folder once it
// is whole or has stopped changing for two seconds (one still being copied
// in waits); each is removed once installed, renamed with ".refused" after it
// when refused (".refused-2" and on when that name is taken: a refused copy
// is never replaced). Returns what to tell the player, a message each.
std::vector<std::string> install_dropped_packs(const std::filesystem::path& player_directory,
                                               const std::filesystem::path& data_directory);
// True when a pack file waits in the player's "packs" folder, ready to be
// judged.
bool pack_dropped(const std::filesystem::path& player_directory);

}  // namespace vortan::launcher
