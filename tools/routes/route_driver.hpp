// Plays a level as a player would, from inside the running game: it follows
// the plan from card to terminal to exit, looks a few passes ahead (on a copy
// of the game) to step out of the way of shots, answers the key waits and
// types the level code at the exit. Its key presses become the route.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "levelcheck/quiet_backend.hpp"
#include "routes/route_backend.hpp"
#include "routes/route_plan.hpp"

namespace vortan::routes {

struct RouteStats {
  long passes = 0;  // main-loop passes played
  int damage = 0;   // health lost, in points
  int hits = 0;     // times health was lost
  int deaths = 0;
  int things_done = 0;    // cards taken and terminals used
  bool finished = false;  // the code was accepted
  // The lives and health when the exit asked for the code.
  int exit_lives = 0, exit_health = 0;
  // The most health lost in any one second of the run (a death counts as a
  // whole health), and where the player was at its last loss.
  int worst_second = 0;
  int worst_x = 0, worst_y = 0;
  // Passes the player stood where the pass before had left it (waiting).
  long standing = 0;
  // The most hits taken by a player who stands still at the start for
  // `start_watch_seconds`: at the level's first pass, and with the player
  // put back at the start (as a death does) whenever what is held or
  // switched has changed; and the pass of that worst watch.
  int start_hits = 0;
  long start_hits_pass = 0;
  // Terminal and exit pixels that were erased during the run.
  int worn_pixels = 0;
  std::string failure;  // why the driver gave up
};

struct DriverSettings {
  int lookahead_passes = 48;        // how far ahead a step is tried on a copy
  long pass_limit = 60000;          // gives up after this many passes
  bool step_aside = true;           // false: the only way to keep out of fire is to wait
  bool verbose = false;             // a line on standard error every 200 passes
  double start_watch_seconds = 10;  // how long the player stands at the start
};

class RouteDriver {
 public:
  RouteDriver(game::Game& g, DriverSettings settings);
  Driver callbacks();
  const RouteStats& stats() const { return stats_; }

 private:
  void on_poll(RouteBackend& b);
  void on_wait_for_input(RouteBackend& b);
  void on_print(RouteBackend& b, std::string_view text);
  void play_pass(RouteBackend& b);
  bool replan();
  int follow_direction(const game::GameState& st) const;
  int at_action(const game::GameState& st) const;
  // Health lost over the next passes if `first` is held for `hold` passes
  // and the plan followed after it, a death counting for more than a whole
  // life; `distance_left` is how far from the plan's step it ends.
  int trial(int first, int hold, int* distance_left);
  // Adds this pass's loss, taken at (x, y), to the last second's.
  void note_loss(int lost, int x, int y);
  // Puts the copy where the game is.
  game::GameState& start_copy();
  // Hits taken on the copy by a player put at the start and standing still.
  int hits_standing_at_start();
  // Counts the terminal and exit pixels of the first pass that are gone.
  void note_worn_pixels();

  game::Game& g_;
  DriverSettings settings_;
  RouteStats stats_;
  bool playing_ = false;
  bool release_next_poll_ = false;
  bool answering_code_ = false;  // the exit asked for the code: nothing more is sent
  std::string key_of_state_;
  std::string watched_state_ = "-";       // the state the start was last watched in
  std::vector<std::size_t> kept_pixels_;  // the terminal and exit pixels of the first pass
  std::vector<bool> worn_;
  std::optional<PlanStep> plan_;
  std::optional<WalkMap> map_;  // where the player can walk, made with the plan
  std::vector<int> distance_;   // steps to the plan step's places
  int last_x_ = -1, last_y_ = -1;
  float last_health_ = 100, last_lives_ = 0;
  long passes_without_progress_ = 0;
  std::deque<std::pair<double, int>> recent_losses_;  // (time, health lost) over the last second
  int recent_lost_ = 0;
  int best_distance_ = 1 << 30;
  long step_started_ = 0;  // the pass the plan step was set
  int step_distance_ = 0;  // and how far its places were then
  // The copy a step is tried on.
  levels::QuietBackend trial_backend_;
  Services trial_services_;
  game::Game trial_game_;
};

}  // namespace vortan::routes
