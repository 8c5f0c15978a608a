// Where the hazards' shots can hit the player.
//
// Each shot of a hazard (a cannon's one, each of a quad's four) is a
// shooter. Its zone is every place some shot of it can ever hit: fired from
// any place the hazard can stand at, flying by the game's own shot start,
// hit test and pixel-ahead rule over whatever may be empty floor or a field.
// Where no zone reaches, no shot can kill the player. Sure fire is the
// other side: the shots a player standing at a place is certain to take.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "game/game.hpp"
#include "levelcheck/level_pictures.hpp"
#include "levelcheck/level_records.hpp"
#include "levelcheck/places.hpp"

namespace vortan::levels {

struct Shooter {
  bool cannon = true;
  int index = 0, direction = 0;
  std::vector<char> zone;   // by place (places.hpp)
  std::vector<char> lines;  // by screen pixel: some shot of it may be drawn there
  bool in_zone(int place) const { return zone[static_cast<std::size_t>(place)] != 0; }
};

class Threats {
 public:
  // The level as loaded; `pictures` name what never goes away (walls,
  // terminals, the exit, the boxes and images of hazards no terminal
  // switches), the only things that stop a shot here: a card, a field, a
  // travelling hazard or another shot may be gone when a shot comes.
  Threats(const game::Game& loaded, const LevelRecords& records, const std::vector<ObjectPicture>& pictures);

  // The shooters of a hazard firing from any of `places`; a hazard that
  // stands there inside its own guard box (`boxed`) meets the box first.
  // Kept for the search: the same places give the same shooters.
  const std::vector<Shooter>& of(bool cannon, int index, const std::vector<std::pair<int, int>>& places, bool boxed);

 private:
  const game::Game& loaded_;
  std::vector<std::uint8_t> stops_;  // by pixel: something that stops every shot
  std::map<std::tuple<bool, int, std::vector<std::pair<int, int>>, bool>, std::vector<Shooter>> known_;
};

// What shots can do at each place: the health a pass there is sure to cost
// (sure_fire), or which shooters' zones it lies in (from Shooters).
struct DangerMap {
  std::vector<float> cost;
  std::vector<std::uint64_t> zones;  // bit i: the place lies in the zone of shooter i
  bool any = false;
  explicit DangerMap(const std::vector<const Shooter*>& shooters);
  DangerMap() : cost(WALK_PLACES, 0.0f), zones(WALK_PLACES, 0) {}
};

// The shots a player standing at a place is sure to take, on the screen of
// `g`: from each hazard of `standing` (hazards that stand where they are for
// good), when its fire check sees him there and its shot, from its anchor
// by the game's own pixel-ahead rule, reaches his box by the game's own hit
// test over pixels that are surely free. Fired again the pass after each
// hit, it hits him every (flight + 1) passes: the cost of a pass there is
// SHOT_DAMAGE over that, summed over the hazards' shots. `pixels` says, by
// screen pixel, 0: as the screen shows it, 1: something may come and go
// there (a travelling hazard, a box a terminal draws or clears): no shot is
// sure to pass, 2: free whatever the screen shows (the player's own
// picture).
DangerMap sure_fire(const game::Game& g, const std::vector<std::pair<bool, int>>& standing,
                    const std::vector<std::uint8_t>& pixels);

}  // namespace vortan::levels
