// A game on a headless machine in a temporary working directory, with simple
// test pictures, for the play tests. Each picture is a solid rectangle of its
// own colour (terminals in colour 5, the pass in colour 33), so a test can
// tell from a pixel which picture covers it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/game.hpp"
#include "tests/support/headless_run.hpp"
#include "tests/support/logs.hpp"

namespace vortan::game::testing {

// Colour of each test picture: 100 + its place in the sprite table, except
// the pictures whose colour has a meaning.
int sprite_colour(Sprite s);
void fill_test_sprites(GameState& state);

using test_support::PrintLine;
using test_support::printed_texts;
using test_support::ToneLine;

struct RigOptions {
  // The input script. The default only ends the run long after any test, so
  // that waits do not meet the end of the script.
  std::string script = "at 100000 quit\n";
  double clock = 36000;        // time of day at the start
  bool sound_on = false;       // most tests run silent
};

class PlayRig {
 public:
  explicit PlayRig(RigOptions options = {});

  Game& game() { return *game_; }
  GameState& state() { return game_->state; }
  Services& services() { return run_.services(); }
  const std::filesystem::path& directory() const { return run_.folder(); }

  int pixel(int x, int y) const { return run_.services().read_pixel(x, y); }
  // Pixels of `colour` inside the box (x1, y1)-(x2, y2).
  int count_colour(int x1, int y1, int x2, int y2, int colour) const;
  std::vector<ToneLine> tones() const { return run_.tones(); }
  std::vector<PrintLine> prints() const { return run_.prints(); }
  // Seconds on the program's timeline.
  double now() { return run_.now(); }

  // Places the player image (as a free step would leave it).
  void place_player(float x, float y, float dir);

 private:
  test_support::HeadlessRun run_;
  std::unique_ptr<Game> game_;  // goes before the services it plays on
};

// A laser cannon as a level record gives it: starting at (x, y), its track
// running to (end_x, end_y).
struct CannonSpec {
  int x = 0, y = 0;
  int facing = DIR_UP;
  int move_dir = DIR_RIGHT;
  int moving = 1;
  int end_x = 0, end_y = 0;
};
// Sets cannon i as the level loader would and draws it; cannon_count becomes
// at least i.
void add_cannon(PlayRig& rig, int i, const CannonSpec& spec);
// Quad cannon q on waypoint 1 of `route`, heading for waypoint 2; quad_count
// becomes q.
void add_quad(PlayRig& rig, int q, const std::vector<std::pair<int, int>>& route, int move_dir,
              int moving = 1);

}  // namespace vortan::game::testing
