// Where the player can walk on the screen of a level as it stands, by the
// game's own mover: a step is taken when the mover's probe of the pixels
// ahead meets nothing, and what it meets otherwise (the exit, a terminal)
// is what the player can reach from there.
#pragma once

#include <vector>

#include "game/game.hpp"

namespace vortan::levels {

// Places are the player's top-left positions inside the playfield.
inline constexpr int WALK_MIN_X = 0, WALK_MAX_X = 312, WALK_MIN_Y = 11, WALK_MAX_Y = 191;
inline constexpr int WALK_PLACES = (WALK_MAX_X + 1) * (WALK_MAX_Y - WALK_MIN_Y + 1);

inline int place_of(int x, int y) { return (y - WALK_MIN_Y) * (WALK_MAX_X + 1) + x; }
inline int place_x(int place) { return place % (WALK_MAX_X + 1); }
inline int place_y(int place) { return place / (WALK_MAX_X + 1) + WALK_MIN_Y; }
inline bool in_playfield(int x, int y) {
  return x >= WALK_MIN_X && x <= WALK_MAX_X && y >= WALK_MIN_Y && y <= WALK_MAX_Y;
}

struct TerminalTouch {
  int terminal = 0;
  int place = 0;  // where the player stands when its step meets the terminal
  int direction = 0;
};

struct Walk {
  std::vector<bool> reached;     // by place
  int first = -1;                // the lowest place reached: the region's name on its screen
  bool exit = false;             // a step meets the exit
  std::vector<int> cards;        // cards lying in the level that the player takes
  std::vector<int> card_places;  // where it takes each of them
  // Every place and side a terminal is met from: after it switches, the
  // player stands there.
  std::vector<TerminalTouch> touches;
};

// Every place the player reaches from `from` on the screen of `g`, with the
// cards, terminals and exit it meets on the way.
Walk walk_from(const game::Game& g, int from);

// True when no pixel under the player standing at the place means anything
// to the mover. The player only walks into such places (each step's new
// pixels are the ones its probe found free), and between them every step can
// be walked back; it stands on another place only when something was drawn
// over it there.
bool stands_clear(const Machine& screen, int place);

}  // namespace vortan::levels
