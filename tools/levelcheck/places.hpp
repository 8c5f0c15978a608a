// The places of the player: his top-left positions inside the playfield.
#pragma once

namespace vortan::levels {

inline constexpr int WALK_MIN_X = 0, WALK_MAX_X = 312, WALK_MIN_Y = 11, WALK_MAX_Y = 191;
inline constexpr int WALK_PLACES = (WALK_MAX_X + 1) * (WALK_MAX_Y - WALK_MIN_Y + 1);

inline int place_of(int x, int y) { return (y - WALK_MIN_Y) * (WALK_MAX_X + 1) + x; }
inline int place_x(int place) { return place % (WALK_MAX_X + 1); }
inline int place_y(int place) { return place / (WALK_MAX_X + 1) + WALK_MIN_Y; }
inline bool in_playfield(int x, int y) {
  return x >= WALK_MIN_X && x <= WALK_MAX_X && y >= WALK_MIN_Y && y <= WALK_MAX_Y;
}

}  // namespace vortan::levels
