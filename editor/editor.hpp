// The level editor's state and what the player's input does to it: the tools,
// the selection, the snap grid, undo and redo. Drawing and the program's loop
// are elsewhere; this part knows nothing of the screen.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "editor/level_model.hpp"
#include "vortan/machine.hpp"

namespace vortan::editor {

// The playfield under the status line: y from 11 down.
inline constexpr int PLAYFIELD_TOP = 11;

enum class Tool { SELECT, WALL, FIELD, CANNON, QUAD, CARD, SMALL_TERMINAL, TALL_TERMINAL, START, EXIT };

// The width and height of each object's picture, for placing and picking.
struct PictureSizes {
  struct Size {
    int width = 8, height = 8;
  };
  std::array<Size, 4> cannon{};  // by facing, 1 to 4
  Size card, small_terminal, tall_terminal, quad, exit, player;
};

// What the editor shows beside the map: the text of the status line.
struct Editor {
  Level level;
  std::string file_name;  // where S saves
  PictureSizes sizes;
  Tool tool = Tool::SELECT;
  int grid = 4;
  int facing = DIR_DOWN;       // of the next cannon and start
  int selected = -1;           // record index, -1: none
  bool linking = false;        // the next click names what the selected terminal switches
  std::optional<Point> press;  // where the button went down
  std::optional<Point> pointer;
  Point drag_from;               // the selected object's place at the press
  bool dragging = false;         // the selected object follows the pointer
  std::vector<Point> quad_path;  // waypoints of the quad cannon being drawn
  std::vector<Level> undo, redo;
  std::string message;  // the last thing said, until the next action
  bool changed = true;  // the screen needs drawing again
  bool unsaved = false;
};

// Takes a snapshot for undo before a change; clears redo.
void remember(Editor& e);
bool undo(Editor& e);
bool redo(Editor& e);

// The pointer, in screen pixels: the press, a move while held, the release.
void pointer_down(Editor& e, Point at);
void pointer_move(Editor& e, Point at);
void pointer_up(Editor& e, Point at);
// Finishes the quad cannon being drawn (its waypoints so far).
void finish_quad(Editor& e);

void delete_selected(Editor& e);
// Moves the selected object by (dx, dy).
void nudge_selected(Editor& e, double dx, double dy);
// The selected cannon's or start's facing turned a quarter clockwise, or
// the facing of the next one.
void turn(Editor& e);
// The selected terminal's card, or the selected field's on/off, changed by
// `step`.
void step_selected(Editor& e, int step);

// The record under the point (its picture, or a line within 2 pixels), the
// last drawn first; -1 when none.
int object_at(const Editor& e, Point at);
// The box an object covers on the screen: x1, y1, x2, y2.
std::array<double, 4> object_box(const Editor& e, const LevelRecord& record);
// The object's number as the game counts it (cannon 3, field 2, card 1 ...),
// 0 for walls, the start and the exit.
int object_number(const Level& level, int index);
// "Terminal 2: card 1; switches field 1, cannon 3": the selected object in words.
std::string describe(const Editor& e, int index);
// "Wall: drag from end to end" and the like.
std::string tool_hint(Tool tool);

Point snap(const Editor& e, Point at);

}  // namespace vortan::editor
