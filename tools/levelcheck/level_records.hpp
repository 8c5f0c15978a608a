// The records of a level file as they stand in it: each with its number and
// line, its kind and numbers, and the object it makes (the third cannon, the
// second card ...), so that every finding can name its record.
#pragma once

#include <string>
#include <vector>

#include "vortan/services.hpp"

namespace vortan::levels {

// Record kinds of a level file (kinds are read as reals, like every number).
inline constexpr float KIND_WALL = 0;
inline constexpr float KIND_CARD = 5;
inline constexpr float KIND_TALL_TERMINAL = 6;
inline constexpr float KIND_FIELD = 7;
inline constexpr float KIND_QUAD = 10;
inline constexpr float KIND_EXIT = 12;
inline constexpr float KIND_SMALL_TERMINAL = 13;
inline constexpr float KIND_START = 20;

struct LevelRecord {
  int number = 0;    // 1 for the first record of the file
  std::string line;  // "line 4": where the record starts
  float kind = 0;
  std::vector<float> values;  // the numbers after the two header numbers
  // The object the record makes, numbered as the game numbers it: cannons
  // over kinds 1 to 4, fields, cards and terminals by their order in the
  // file, quads by their own index. 0 for walls and the other kinds.
  int object = 0;
};

struct LevelRecords {
  std::vector<LevelRecord> records;
  bool ended_by_mark = false;  // a kind-0 record of four zeros ended it
  // The reading stopped at a record it could not finish (the loader says
  // why); the records before it are listed.
  bool cut_short = false;
};

// Reads the records of the level file `name` (as the programs spell it) with
// the services' item reader, the way the game's loader walks them.
LevelRecords read_level_records(Services& services, const std::string& name);

// "cannon 3", "card 1", "wall", "exit pass": what a record makes.
std::string record_object_name(const LevelRecord& record);

// How many links of a terminal's list the game follows for the count it
// read (its loop runs from 1 while within the count): none for a count
// below 1 or not a number, at most `most`. Any count a file holds, -1e30
// too, without converting it to an int first.
int followed_links(float count, int most);

bool is_cannon_kind(float kind);
bool is_terminal_kind(float kind);

}  // namespace vortan::levels
