// A level pack as the editor holds it: its names and its levels, each as the
// editor's level model, in the order the pack numbers them (the main levels
// from 1, then the Unbeatable Level, then the practice levels from 32).
// Read from and written to the level packs' own file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/level_model.hpp"
#include "launcher/pack_file.hpp"

namespace vortan::editor {

enum class LevelPlace { MAIN, UNBEATABLE, PRACTICE };

struct WorkLevel {
  LevelPlace place = LevelPlace::MAIN;
  std::string title;  // the level's name, may be empty
  Level level;
  // The editor's undo and redo of this level while the pack is open; not
  // written.
  std::vector<Level> undo, redo;
};

struct PackWork {
  std::string title, author, description;
  std::vector<WorkLevel> levels;
};

// A new pack: one empty main level, no names yet.
PackWork new_pack_work();
// The pack in a pack file's text; a text the packs' reader refuses throws
// the services' ServiceError with its reason, naming `name`.
PackWork read_pack_work(std::string_view text, const std::string& name);
// The pack as the packs' reader reads it: the names, each level's number,
// name and file.
launcher::Pack pack_of_work(const PackWork& work);

// The number the pack gives the level at `index` (1 to 30, 31, 32 to 34).
int level_number(const PackWork& work, int index);
int main_level_count(const PackWork& work);

// What the level list can do, each false (and the pack unchanged) when the
// pack's shape does not allow it.
// A new empty main level after the level at `index` (after the last main
// level when that one is not a main level); its index is put in `added`.
bool add_level(PackWork& work, int index, int& added);
// Removes the level; the pack keeps at least one main level.
bool remove_level(PackWork& work, int index);
// Moves the level one place earlier (`step` -1) or later (+1) among the
// levels of its kind; `index` follows it.
bool move_level(PackWork& work, int& index, int step);

}  // namespace vortan::editor
