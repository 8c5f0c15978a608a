// Level files: reading, drawing and filling the per-level tables.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

// A level without a record of kind 20 is refused with this text.
inline constexpr std::string_view NO_PLAYER_START_MESSAGE = "The level has no player start record (kind 20)";

// Start points keep the whole player on the playfield.
inline constexpr float START_X_MIN = 0, START_X_MAX = 312;
inline constexpr float START_Y_MIN = 11, START_Y_MAX = 191;

// Reads and draws "levels\level" + number, fills the tables and places the
// player. A level that does not fit the tables is refused with a ServiceError
// naming the file and the record.
void load_level(Game& g, double level_number);
// Draws the guard boxes of the cannons and quads that stand still.
void mark_stationary_hazards(Game& g);
// What a guard box stands round: the laser cannon or the quad cannon of its
// index.
enum class GuardBoxKind { CANNON = 1, QUAD = 2 };
// Colour 28 draws the box, 0 erases it; an index outside its table or a kind
// of neither draws nothing.
void draw_guard_box(Game& g, double index, double colour, GuardBoxKind kind);

}  // namespace vortan::game
