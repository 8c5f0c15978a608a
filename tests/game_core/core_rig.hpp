// A game on a headless machine in a temporary working directory, for the
// tests of the game core: start-up, the main loop, the status line, the
// sprites and the level loader.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "tests/support/files.hpp"
#include "tests/support/headless_run.hpp"
#include "tests/support/logs.hpp"
#include "tests/support/snapshots.hpp"

namespace vortan::game::testing {

using test_support::PrintLine;
using test_support::read_file;
using test_support::read_snapshot;
using test_support::Snapshot;
using test_support::ToneLine;
using test_support::write_crlf_file;

struct RigOptions {
  // The default script only ends the run long after any test.
  std::string script = "at 100000 quit\n";
  double clock = 36000;  // time of day at the start
  std::string arguments = "/V7R4TN1GO";
  bool sound_on = false;
};

std::filesystem::path fixtures_directory();
std::filesystem::path shipped_data_directory();

class CoreRig {
 public:
  explicit CoreRig(RigOptions options = {});

  Game& game() { return *game_; }
  GameState& state() { return game_->state; }
  Services& services() { return run_.services(); }
  Machine& machine() { return run_.machine(); }
  const std::filesystem::path& directory() const { return run_.folder(); }

  // Copies fixtures/levels/<fixture> to levels/level<number> of the working
  // directory, where load_level finds it before the shipped levels.
  void install_level(const std::string& fixture, int number);
  // A file of the working directory, with CR LF line ends.
  void write_file(const std::string& relative_path, const std::string& text);
  // The graphics screen with the shipped pictures loaded, as before a level.
  void enter_game_screen();

  int pixel(int x, int y) const { return run_.services().read_pixel(x, y); }
  // Pixels other than colour 0 in the box (x1, y1)-(x2, y2).
  int count_lit(int x1, int y1, int x2, int y2) const;
  std::vector<ToneLine> tones() const { return run_.tones(); }
  std::vector<PrintLine> prints() const { return run_.prints(); }
  double now() { return run_.now(); }

 private:
  test_support::HeadlessRun run_;
  std::unique_ptr<Game> game_;  // goes before the services it plays on
};

}  // namespace vortan::game::testing
