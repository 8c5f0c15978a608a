// Where a travelling hazard goes: the game's own patrol and travel steps,
// run on a copy of the loaded level.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/game.hpp"

namespace vortan::levels {

struct HazardRun {
  bool cannon = true;  // a laser cannon; false for a quad cannon
  int index = 0;
  std::vector<std::pair<int, int>> places;  // every top-left it stands on, in order
  std::string failure;                      // what stopped the run, if anything
  // The first of `places` from which the run repeats itself: the last place
  // is where the repeating part starts again. Before it, the way from the
  // start that the hazard never comes back to.
  int cycle_start = 0;
};

// Runs the hazard alone (the others stand still, the player is far away)
// until its state repeats, on the scratch services.
HazardRun follow_hazard(const game::Game& loaded, bool cannon, int index, Services& scratch);

// A shot as the fire step starts it: its direction and anchor (the top
// pixel of a vertical shot, the left pixel of a horizontal one).
struct ShotStart {
  int direction = 0;  // 1 up, 2 down, 3 left, 4 right
  const char* what = "";
  int x = 0, y = 0;
  game::Sprite image = game::Sprite::LV;
};

// The shots hazard `index` fires standing at (x, y), by the game's own fire
// step: a cannon's one, in its facing (none for a facing of none of 1 to 4),
// or a quad's four.
std::vector<ShotStart> shot_starts(const game::GameState& st, bool cannon, int index, int x, int y);

// The places of `path` at `indexes` (in increasing order), runs of
// neighbouring indexes as "(x1, y1) to (x2, y2)".
std::string places_text(const std::vector<std::pair<int, int>>& path, const std::vector<int>& indexes);

}  // namespace vortan::levels
