// A level as the editor holds it: the records of the game's level file in
// their order, each as the object it makes, with every number kept as read,
// so that a level read and written back is the same file.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vortan::editor {

// Record kinds of the level format.
inline constexpr int KIND_WALL = 0;
inline constexpr int KIND_CANNON_UP = 1;
inline constexpr int KIND_CANNON_RIGHT = 4;
inline constexpr int KIND_CARD = 5;
inline constexpr int KIND_TALL_TERMINAL = 6;
inline constexpr int KIND_FIELD = 7;
inline constexpr int KIND_QUAD = 10;
inline constexpr int KIND_EXIT = 12;
inline constexpr int KIND_SMALL_TERMINAL = 13;
inline constexpr int KIND_START = 20;

// Travel directions and facings: 1 up, 2 down, 3 left, 4 right.
inline constexpr int DIR_UP = 1;
inline constexpr int DIR_DOWN = 2;
inline constexpr int DIR_LEFT = 3;
inline constexpr int DIR_RIGHT = 4;

// The direction a number read from a level file names, as its whole part
// (2.5 is down), or 0 for none: any other number, 1e30 and NaN too, without
// converting it to an int beyond its range.
inline int direction_code(double dir) { return dir >= DIR_UP && dir < DIR_RIGHT + 1 ? static_cast<int>(dir) : 0; }

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Wall {
  Point a, b;
  bool operator==(const Wall&) const = default;
};
struct Field {
  Point a, b;
  double extra = 0;  // read and not used by the game
  double on = 1;     // 1 starts switched on
  bool operator==(const Field&) const = default;
};
struct Cannon {
  int facing = DIR_UP;  // the record's kind, 1 to 4
  Point start, end;     // the track; the cannon starts at `start`
  double moving = 0;    // 0 stays put
  double dir = DIR_UP;  // first travel direction
  bool operator==(const Cannon&) const = default;
};
struct Card {
  Point at;
  double label = 0;  // read and not used: cards count in file order
  bool operator==(const Card&) const = default;
};
// The numbers of the objects a terminal switches, and the placeholder written
// where a list is empty.
struct Links {
  std::vector<double> numbers;
  double placeholder = 0;
  bool operator==(const Links&) const = default;
};
struct Terminal {
  bool tall = false;  // kind 6, else kind 13
  double card = 1;
  Point at;
  Links fields, cannons, quads;
  bool operator==(const Terminal&) const = default;
};
struct Quad {
  double index = 1;
  std::vector<Point> path;
  double moving = 0;
  double dir = DIR_UP;
  bool operator==(const Quad&) const = default;
};
struct ExitPass {
  Point at;
  bool operator==(const ExitPass&) const = default;
};
struct Start {
  Point at;
  double dir = DIR_RIGHT;
  bool operator==(const Start&) const = default;
};
// A kind the game gives no meaning: only its two header numbers.
struct OtherKind {
  double kind = 8;
  bool operator==(const OtherKind&) const = default;
};

using LevelObject = std::variant<Wall, Field, Cannon, Card, Terminal, Quad, ExitPass, Start, OtherKind>;

struct LevelRecord {
  double group = 1;  // the group mark; the game only counts it
  LevelObject object;
  bool operator==(const LevelRecord&) const = default;
};

struct Level {
  std::vector<LevelRecord> records;
  bool end_mark = true;  // ends with a kind-0 record of four zeros
  double end_group = 0;
  std::string tail;  // whatever follows the end mark, kept as it was read
  bool operator==(const Level&) const = default;
};

// Why `text` is not a level file, or "" when it is one: every item before
// the end mark a number (a player's notes may follow the end mark). The
// game's reader takes any other text, and binary bytes, as zeros.
std::string level_text_problem(std::string_view text);
// Reads a level file's text; `name` is for messages. A record cut short
// throws the services' ServiceError "Input past end of file".
Level read_level(std::string_view text, const std::string& name);
// The level file's text: one record a line, numbers joined by commas, lines
// ended by CR LF, as the shipped levels are written.
std::string write_level(const Level& level);
// One number as the level file writes it: a whole number without a point,
// else the shortest text that reads back the same.
std::string number_text(double value);

// The record's kind as the file writes it.
double record_kind(const LevelObject& object);

}  // namespace vortan::editor
