// The checker's rules. Each looks at the loaded level (the game state and the
// screen load_level left) and at the records of its file, and adds what it
// finds to the problems.
#pragma once

#include "game/game.hpp"
#include "levelcheck/level_pictures.hpp"
#include "levelcheck/level_records.hpp"
#include "levelcheck/problems.hpp"

namespace vortan::levels {

struct LoadedLevel {
  const game::Game& game;  // after load_level
  const LevelRecords& records;
  const std::vector<ObjectPicture>& pictures;
};

// A start record and an exit pass, and a start facing of 1 to 4.
void check_start_and_exit(const LoadedLevel& level, Problems& problems);
// Facing against travel axis, a first direction that leads to a track end.
void check_cannon_tracks(const LoadedLevel& level, Problems& problems);
// Quad numbers, waypoints in rows and columns, the first direction.
void check_quad_routes(const LoadedLevel& level, Problems& problems);
// Cards the terminals need, and the objects they switch.
void check_terminals(const LoadedLevel& level, Problems& problems);
// Cards the player cannot take: no free place for the player's top-left
// strictly inside the card's square.
void check_cards(const LoadedLevel& level, Problems& problems);
// Fields that start neither on nor off.
void check_fields(const LoadedLevel& level, Problems& problems);
// Objects that share pixels, and images with colours that mean something.
void check_overlaps(const LoadedLevel& level, Problems& problems);
// Every place a travelling hazard reaches: on the screen, its shots too,
// clear of the level's other objects and of each other.
void check_hazard_paths(const LoadedLevel& level, Services& scratch, Problems& problems);
// Shots first drawn over a wall or field line, and shots that fly through a
// field, from every place a hazard can stand.
void check_shot_lines(const LoadedLevel& level, Services& scratch, Problems& problems);
// Every state the player can make (cards held, fields, cannons and quads as
// the terminals leave them, a death at any moment): cards, terminals and the
// exit it never reaches, and a state from which the exit is out of reach;
// with `every_hit`, also what no walk he is sure to survive, every hit
// counted, reaches. Returns how many states it searched.
int check_player_states(const LoadedLevel& level, Services& scratch, Problems& problems, bool every_hit);

// The direction from one point to another in one row or column (1 up,
// 2 down, 3 left, 4 right), 0 when they share neither or are the same point.
int direction_between(float x1, float y1, float x2, float y2);
std::string direction_name(int direction);

}  // namespace vortan::levels
