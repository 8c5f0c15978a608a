// Where the player can walk on the screen of a level as it stands, by the
// game's own mover: a step is taken when the mover's probe of the pixels
// ahead meets nothing, and what it meets otherwise (the exit, a terminal)
// is what the player can reach from there.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game.hpp"
#include "game/player/movement.hpp"
#include "levelcheck/places.hpp"
#include "levelcheck/threats.hpp"

namespace vortan::levels {

// The screen as the mover reads it, -1 off the screen; with, for each row
// and column of a rectangle of it (the whole screen unless given), how many
// pixels up to each one the mover acts on, so that a step whose eight
// pixels hold none is known free without the probe.
struct ScreenReader {
  explicit ScreenReader(const Machine& m, int x1 = 0, int y1 = 0, int x2 = SCREEN_WIDTH - 1,
                        int y2 = SCREEN_HEIGHT - 1);
  const Machine& screen;
  int operator()(float px, float py) const {
    const int ix = static_cast<int>(px), iy = static_cast<int>(py);
    return ix >= 0 && ix < SCREEN_WIDTH && iy >= 0 && iy < SCREEN_HEIGHT ? static_cast<int>(screen.pixel(ix, iy)) : -1;
  }
  // True when none of the pixels from (x, y) to (x + 7, y), or to (x, y + 7)
  // when `along_column`, is one the mover acts on (off the screen: none);
  // false as well for pixels outside the rectangle: the probe decides.
  bool clear(int x, int y, bool along_column) const;

 private:
  int x1_, y1_, width_, height_;
  std::vector<std::uint16_t> rows_, columns_;  // counts before each pixel, one extra at the end
};

// A step of the player from a place: refused by the screen's edge, or what
// the mover's probe meets (colour 0: free) and, when free, the place it
// leads to (-1 off the playfield).
struct Step {
  bool refused = true;
  game::StepProbe met;
  int to = -1;
};
Step step_from(const ScreenReader& read, int place, int direction);

struct TerminalTouch {
  int terminal = 0;
  int place = 0;  // where the player stands when its step meets the terminal
  int direction = 0;
  float health = 0;  // the least health he can be sure to have there
};

struct Walk {
  std::vector<bool> reached;       // by place
  int first = -1;                  // the lowest place reached: the region's name on its screen
  bool exit = false;               // a step meets the exit
  std::vector<int> cards;          // cards lying in the level that the player takes
  std::vector<int> card_places;    // where it takes each of them
  std::vector<float> card_health;  // and the least health he can be sure to have there
  bool field = false;              // a step meets a force field: walking into it again and again kills
  bool lethal = false;             // a place reached where standing still is sure to kill
  // Every place and side a terminal is met from: after it switches, the
  // player stands there.
  std::vector<TerminalTouch> touches;
};

// Every place the player reaches from `from` on the screen of `g`, with the
// cards, terminals and exit it meets on the way. Health is not counted: the
// places of every walk, alive or not.
Walk walk_from(const game::Game& g, int from);

// Every place the player can reach alive from `from`, standing there with
// `health`, on the screen of `g` under the shots `danger` tells of
// (threats.hpp: sure_fire), at the default speed. The figure kept for each
// place is the most health he can have there: a pass at a place costs its
// danger, one point comes back every second (a pass lasting its time at the
// default speed), never above full health; waiting where health comes back
// faster than the danger takes it restores full health. A place is out of
// reach when every way to it runs that figure below 0: a stretch where the
// shots come faster than health returns, long enough to kill from full
// health, cannot be crossed.
Walk walk_alive(const game::Game& g, int from, float health, const DangerMap& danger);
// The health that comes back in a pass at the default speed.
float regen_per_pass();

// True when no pixel under the player standing at the place means anything
// to the mover. The player only walks into such places (each step's new
// pixels are the ones its probe found free), and between them every step can
// be walked back; it stands on another place only when something was drawn
// over it there.
bool stands_clear(const Machine& screen, int place);

}  // namespace vortan::levels
