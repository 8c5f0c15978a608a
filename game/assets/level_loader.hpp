// Level files: reading, drawing and filling the per-level tables.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

// A level without a record of kind 20 is refused with this text.
inline constexpr std::string_view NO_PLAYER_START_MESSAGE = "The level has no player start record (kind 20)";

// Reads and draws "levels\level" + number, fills the tables and places the
// player. A level that does not fit the tables is refused with a ServiceError
// naming the file and the record.
void load_level(Game& g, double level_number);
// Draws the guard boxes of the cannons and quads that stand still.
void mark_stationary_hazards(Game& g);
// kind 1: cannon `index`; kind 2: quad cannon `index`; colour 28 draws the
// box, 0 erases it.
void draw_guard_box(Game& g, double index, double colour, double kind);

}  // namespace vortan::game
