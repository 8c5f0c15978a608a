// The walks a player is sure to survive: every hit the hazards' shots can
// make on the way is counted, the game's own fire checks, shot starts, hit
// tests and pixel-ahead rule played pass by pass along the walk, for every
// place a hazard can be at when the walk starts.
//
// Calm ground is where no shot of any hazard can ever hit the player: there
// he waits for full health and for the moment he wants. A walk is cut at
// calm ground into hops; a hop is sure when, for the moment the player picks
// to set off (by the hazards moving in step that he times it to) and
// whatever moment the others are at, the hits it can take leave him alive.
// Health that comes back on the way is not counted.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/game.hpp"
#include "levelcheck/player_walk.hpp"
#include "levelcheck/threats.hpp"

namespace vortan::levels {

// One shot of a hazard and where the hazard is, pass after pass.
struct ShooterWay {
  const Shooter* shooter = nullptr;  // its zone, its lines and its direction
  std::vector<std::pair<int, int>> places;
  bool standing = true;  // it stays at the place it is at (any of `places`)
  int loop = 0;          // a travelling one goes on from the last place to this one
  int first = 0;         // the first of `places` a walk may find it at
  // Hazards travelling in step share a group (-1: none): a player timing
  // a walk to the group finds it at `phase_start` + the moment, modulo
  // the group's period, on its round.
  int group = -1;
  int period = 0;
  int phase_start = 0;
  // The hazard's record at each of `places`, for the game's fire check.
  std::vector<game::Cannon> cannon_at;
  std::vector<game::QuadCannon> quad_at;
};

// Fills the records of `way.places` from the loaded level's.
void fill_records(ShooterWay& way, const game::GameState& st);

struct SureDanger {
  std::vector<ShooterWay> ways;
  // By screen pixel, for a shot's pixel ahead: 0 as the screen shows it,
  // 1 something may come and go there, 2 free whatever the screen shows.
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> lines;  // by screen pixel: how many of the shots may be drawn there (at most 255)
  std::vector<char> calm;           // by place: no shot can ever hit there
  mutable std::map<std::vector<int>, int> hops;  // the hits of each hop looked at, by its places and timing
};

struct SureWalk {
  bool exit = false;
  float exit_health = 0;
  struct Card {
    int card = 0, place = 0;
    float health = 0;
  };
  std::vector<Card> cards;
  std::vector<TerminalTouch> touches;  // with the least health he is sure to have there
};

// The cards, terminals and exit the player reaches from `from` with
// `health` (full when `from` is calm) by walks he is sure to survive, on the
// screen of `g`: the walks that take the fewest passes where a shot can hit,
// each checked hop by hop.
SureWalk walk_surely(const game::Game& g, int from, float health, const SureDanger& danger);

// How many shots in flight may hit a player who stays at `place`, once
// each, before none can: -1 when some shot can hit him there again and
// again.
int waiting_hits(const Machine& screen, const SureDanger& danger, int place);

// The most hits the shots of `ways` can make on a player walking `path`
// (one place a pass), set off from calm ground (`timed`: at the moment he
// picks) or not.
int hop_hits(const Machine& screen, const SureDanger& danger, const std::vector<int>& path, bool timed);

}  // namespace vortan::levels
