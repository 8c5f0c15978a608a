#include "editor/pack_export.hpp"

#include <algorithm>
#include <cctype>

#include "launcher/pack_file.hpp"

namespace vortan::editor {
namespace {

bool printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

}  // namespace

std::string pack_names_problem(const PackNames& names) {
  if (names.title.empty()) return "A pack needs a title";
  if (names.author.empty()) return "A pack needs an author";
  if (names.title.size() > PACK_NAME_LIMIT || names.author.size() > PACK_NAME_LIMIT)
    return "Names of 30 letters at most";
  if (!printable(names.title) || !printable(names.author)) return "Names of plain letters only";
  if (std::none_of(names.title.begin(), names.title.end(),
                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
    return "A title needs a letter or a digit";
  return "";
}

std::string single_level_pack(const Level& level, const PackNames& names) {
  launcher::Pack pack;
  pack.title = names.title;
  pack.author = names.author;
  // Only the level: what follows its end mark in the level file (a player's
  // notes, in any form) stays in that file, out of the pack's sections.
  Level shared = level;
  shared.tail.clear();
  pack.levels.push_back({1, "levels\\level1", write_level(shared), ""});
  return launcher::pack_file_text(pack, {"Made with the Vortan level editor."});
}

}  // namespace vortan::editor
