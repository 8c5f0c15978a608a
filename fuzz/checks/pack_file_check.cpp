// Check of the level packs' reader, as the launcher and the editor read a
// pack a player brings.
#include <string>

#include "editor/pack_work.hpp"
#include "fuzz/checks/fuzz_machine.hpp"
#include "fuzz/checks/reader_checks.hpp"
#include "launcher/pack_file.hpp"

namespace vortan::fuzz {
namespace {

using launcher::Pack;
using launcher::PackLevel;

bool same_levels(const Pack& a, const Pack& b) {
  if (a.levels.size() != b.levels.size()) return false;
  for (std::size_t i = 0; i < a.levels.size(); ++i) {
    const PackLevel& x = a.levels[i];
    const PackLevel& y = b.levels[i];
    if (x.number != y.number || x.name != y.name || x.title != y.title || x.bytes != y.bytes) return false;
  }
  return true;
}

// Main levels 1 to N in a row, then perhaps the Unbeatable Level, then the
// practice levels in a row; each named as the game spells it.
void expect_level_numbers(const Pack& pack) {
  int expected = 1;
  int practice = 0;
  int previous = 0;
  for (const PackLevel& level : pack.levels) {
    if (level.number <= previous) violation("level " + std::to_string(level.number) + " is out of order");
    previous = level.number;
    if (level.name != "levels\\level" + std::to_string(level.number)) violation("level named " + level.name);
    if (level.title.size() > launcher::PACK_LEVEL_TITLE_LIMIT) violation("a level title over its limit was taken");
    if (level.number >= launcher::PACK_FIRST_PRACTICE_LEVEL) ++practice;
    if (level.number == expected) {
      ++expected;
    } else if (level.number == launcher::PACK_UNBEATABLE_LEVEL || level.number == launcher::PACK_FIRST_PRACTICE_LEVEL) {
      expected = level.number + 1;
    } else {
      violation("level " + std::to_string(level.number) + " does not follow on");
    }
    if (level.number > launcher::PACK_MAIN_LEVEL_LIMIT && level.number < launcher::PACK_UNBEATABLE_LEVEL) {
      violation("main level " + std::to_string(level.number) + " was taken");
    }
  }
  if (practice > launcher::PACK_PRACTICE_LEVEL_LIMIT) violation("more practice levels than the limit");
  if (pack.levels.empty() || pack.levels.front().number != 1) violation("a pack without its first level was taken");
}

}  // namespace

void check_pack_file(std::string_view bytes) {
  const launcher::PackReading reading = launcher::read_pack_text(bytes);
  if (!reading.problem.empty()) {
    const std::string& problem = reading.problem;
    if (problem.rfind("line ", 0) == 0) {
      const int line = std::atoi(problem.c_str() + 5);
      if (line < 1 || line > line_count(bytes) + 1) violation("the problem names a line not in the file: " + problem);
    }
    return;
  }
  const Pack& pack = reading.pack;
  if (bytes.size() > launcher::PACK_SIZE_LIMIT) violation("a pack over the size limit was taken");
  if (pack.title.size() > launcher::PACK_TITLE_LIMIT || pack.author.size() > launcher::PACK_AUTHOR_LIMIT ||
      pack.description.size() > launcher::PACK_DESCRIPTION_LIMIT) {
    violation("a name over its limit was taken");
  }
  expect_level_numbers(pack);
  // The editor opens it: its levels read as the level editor reads them, or
  // a ServiceError naming the pack. Saved, it reads back as the same pack.
  editor::PackWork work;
  try {
    work = editor::read_pack_work(bytes, "fuzz.vortanpack");
  } catch (const ServiceError& error) {
    if (find_ignoring_case(error.what(), "fuzz.vortanpack") == std::string::npos) {
      violation("the editor's error does not name the pack: " + std::string(error.what()));
    }
    return;
  }
  if (work.levels.size() != pack.levels.size()) violation("the editor holds another number of levels");
  const Pack saved = editor::pack_of_work(work);
  const launcher::PackReading again = launcher::read_pack_text(launcher::pack_file_text(saved));
  if (!again.problem.empty()) violation("the saved pack is refused: " + again.problem);
  if (again.pack.title != pack.title || again.pack.author != pack.author ||
      again.pack.description != pack.description) {
    violation("the pack's names do not survive being saved");
  }
  if (!same_levels(again.pack, saved)) violation("the pack's levels do not survive being saved");
}

}  // namespace vortan::fuzz
