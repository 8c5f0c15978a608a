/*
 * Converts between a pack file's text and the editor's list of levels, and edits that list. Levels
 * carry no stored number: a level's number follows from its kind and how many of that kind stand
 * before it, so adding, removing or moving one renumbers the others by itself. This depends on
 * each kind staying in one unbroken run, main levels first, which the list operations keep.
 */
#include "editor/pack_work.hpp"

#include <algorithm>

#include "vortan/services.hpp"

namespace vortan::editor {
namespace {

LevelPlace place_of_number(int number) {
  if (number == launcher::PACK_UNBEATABLE_LEVEL) return LevelPlace::UNBEATABLE;
  if (number >= launcher::PACK_FIRST_PRACTICE_LEVEL) return LevelPlace::PRACTICE;
  return LevelPlace::MAIN;
}

int count_of(const PackWork& work, LevelPlace place) {
  return static_cast<int>(
      std::count_if(work.levels.begin(), work.levels.end(), [place](const WorkLevel& l) { return l.place == place; }));
}

}  // namespace

PackWork new_pack_work() {
  PackWork work;
  work.levels.push_back(WorkLevel{});
  return work;
}

PackWork read_pack_work(std::string_view text, const std::string& name) {
  const launcher::PackReading reading = launcher::read_pack_text(text);
  if (!reading.problem.empty()) throw ServiceError(name + ": " + reading.problem, "");
  PackWork work;
  work.title = reading.pack.title;
  work.author = reading.pack.author;
  work.description = reading.pack.description;
  for (const launcher::PackLevel& level : reading.pack.levels) {
    // A pack's level is its section up to the end mark: the pack's file
    // holds its notes as comments, not inside a level.
    Level read = read_level(level.bytes, name + " " + level.name);
    // Whatever the level reader kept after the end mark is dropped here, so writing the pack does
    // not put it back inside the level.
    read.tail.clear();
    work.levels.push_back(WorkLevel{place_of_number(level.number), level.title, std::move(read), {}, {}});
  }
  return work;
}

// Counts the levels of the same kind before `index`, which must be a valid index as it is not
// checked. With two main levels, the Unbeatable Level and two practice levels, index 4 has one
// practice level before it and gets 32 + 1 = 33.
int level_number(const PackWork& work, int index) {
  const LevelPlace place = work.levels[static_cast<std::size_t>(index)].place;
  if (place == LevelPlace::UNBEATABLE) return launcher::PACK_UNBEATABLE_LEVEL;
  int before = 0;
  for (int i = 0; i < index; ++i) before += work.levels[static_cast<std::size_t>(i)].place == place ? 1 : 0;
  return (place == LevelPlace::MAIN ? 1 : launcher::PACK_FIRST_PRACTICE_LEVEL) + before;
}

int main_level_count(const PackWork& work) { return count_of(work, LevelPlace::MAIN); }

launcher::Pack pack_of_work(const PackWork& work) {
  launcher::Pack pack;
  pack.title = work.title;
  pack.author = work.author;
  pack.description = work.description;
  for (int i = 0; i < static_cast<int>(work.levels.size()); ++i) {
    const WorkLevel& level = work.levels[static_cast<std::size_t>(i)];
    const int number = level_number(work, i);
    pack.levels.push_back({number, "levels\\level" + std::to_string(number), write_level(level.level), level.title});
  }
  return pack;
}

bool add_level(PackWork& work, int index, int& added) {
  if (main_level_count(work) >= launcher::PACK_MAIN_LEVEL_LIMIT) return false;
  // The main levels come first: a new one goes after the selected main level,
  // or after the last.
  const bool on_main =
      index >= 0 && index < static_cast<int>(work.levels.size()) && work.levels[index].place == LevelPlace::MAIN;
  // With three main levels, index 0 gives 1, while a practice level or an index outside the list
  // gives 3, the end of the main run.
  added = on_main ? index + 1 : main_level_count(work);
  work.levels.insert(work.levels.begin() + added, WorkLevel{});
  return true;
}

bool remove_level(PackWork& work, int index) {
  if (index < 0 || index >= static_cast<int>(work.levels.size())) return false;
  if (work.levels[index].place == LevelPlace::MAIN && main_level_count(work) == 1) return false;
  work.levels.erase(work.levels.begin() + index);
  return true;
}

bool move_level(PackWork& work, int& index, int step) {
  const int other = index + step;
  if (index < 0 || other < 0 || other >= static_cast<int>(work.levels.size())) return false;
  // Swapping only within a kind keeps the runs whole. The swap takes the undo and redo along with
  // the level.
  if (work.levels[index].place != work.levels[other].place) return false;
  std::swap(work.levels[index], work.levels[other]);
  index = other;
  return true;
}

}  // namespace vortan::editor
