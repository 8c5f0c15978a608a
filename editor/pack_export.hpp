// A level shared as a level pack: the packs' one text file, holding the
// level as the pack's level 1 under a title and an author.
#pragma once

#include <string>

#include "editor/level_model.hpp"

namespace vortan::editor {

// The packs' limit on the names (the title's and the author's are one).
inline constexpr std::size_t PACK_NAME_LIMIT = 30;
inline constexpr const char* PACK_FILE_EXTENSION = ".vortanpack";

struct PackNames {
  std::string title;   // 1 to 30 characters, with a letter or a digit
  std::string author;  // 1 to 30 characters
};

// Empty when the names will do; else what is wrong with them, in words.
std::string pack_names_problem(const PackNames& names);
// The pack file's text: its first line, the names, the level, the end line.
std::string single_level_pack(const Level& level, const PackNames& names);

}  // namespace vortan::editor
