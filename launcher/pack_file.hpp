// A level pack: one text file a player shares, holding a title, an author, a
// short description and the level files, each under a line naming it as the
// game spells it:
//
//   VORTAN LEVEL PACK 1
//   title = Dockside
//   author = A. Player
//   description = Three short levels among the cranes.
//   level 1 = The quay                (a level's name, if it has one)
//   [levels\level1]
//   0,1,0,11,319,11
//   ...
//   [levels\level2]
//   ...
//   [end]
//
// Main levels 1 to N (N at most 30) in a row; optionally the Unbeatable Level
// (levels\level31) and practice levels from levels\level32 on (at most 3).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vortan::launcher {

inline constexpr std::string_view PACK_MAGIC = "VORTAN LEVEL PACK 1";
inline constexpr std::string_view PACK_EXTENSION = ".vortanpack";
// Far more than 34 levels of the largest shipped size.
inline constexpr std::size_t PACK_SIZE_LIMIT = 512 * 1024;
inline constexpr std::size_t PACK_TITLE_LIMIT = 30;
inline constexpr std::size_t PACK_AUTHOR_LIMIT = 30;
inline constexpr std::size_t PACK_DESCRIPTION_LIMIT = 200;
inline constexpr std::size_t PACK_LEVEL_TITLE_LIMIT = 30;
inline constexpr int PACK_MAIN_LEVEL_LIMIT = 30;
inline constexpr int PACK_UNBEATABLE_LEVEL = 31;
inline constexpr int PACK_FIRST_PRACTICE_LEVEL = 32;
inline constexpr int PACK_PRACTICE_LEVEL_LIMIT = 3;

struct PackLevel {
  int number = 0;
  std::string name;   // as the game spells it: "levels\level3"
  std::string bytes;  // the file, with CR LF line ends
  std::string title;  // its name ("level 3 = ..."), or empty
};

// The levels a pack has: what the game's level sequence and the menu need.
struct PackShape {
  int main_levels = 30;
  bool unbeatable_level = true;
  int practice_levels = 3;
  friend bool operator==(const PackShape&, const PackShape&) = default;
};

struct Pack {
  std::string title, author, description;
  std::vector<PackLevel> levels;  // in the order of their numbers
  PackShape shape() const;
};

struct PackReading {
  Pack pack;
  // Empty when the pack is whole; else why it is refused, naming the line
  // or the level ("line 7: ...", "levels\level3: ...").
  std::string problem;
};

// Reads the text of a pack file. A pack that is too large, holds bytes that
// are not text, is cut short (no "[end]" line), names a file outside its
// folder or one that is not a level, or whose levels do not follow on, is
// refused.
PackReading read_pack_text(std::string_view bytes);

// True when `file_name` is a pack file's name: it ends in ".vortanpack" in
// any case ("UP.VORTANPACK" from a FAT stick; ".vortanpack" itself is one).
bool is_pack_file_name(std::string_view file_name);
// True when `bytes` begin as a pack file does, whatever its name: the first
// line is "VORTAN LEVEL PACK 1".
bool starts_as_pack(std::string_view bytes);

// The text of a pack file holding `pack` (its lines end in LF, its levels'
// lines too), which read_pack_text reads back as it was; `notes` go in as
// comment lines after the first.
std::string pack_file_text(const Pack& pack, const std::vector<std::string>& notes = {});

// The folder name an installed pack lives in, from its title: small letters,
// digits and single dashes ("Dock Side 2" gives "dock-side-2").
std::string pack_folder_name(std::string_view title);

}  // namespace vortan::launcher
