/*
 * Moves the player a pixel at a time, using the colours on the screen as the collision map, so
 * what is drawn decides where the player can go. A move first probes the pixels ahead. Exits,
 * terminals and force fields act during that probe, and only a free result adds the step to the
 * position.
 */
#include "game/player/movement.hpp"

#include "game/hazards/damage.hpp"
#include "game/player/cards.hpp"
#include "game/player/terminals.hpp"
#include "game/progress/level_exit.hpp"

namespace vortan::game {

namespace {

// The step of a move: one pixel in the direction.
struct MoveStep {
  float dx, dy;
};

constexpr MoveStep step_of(int direction) {
  switch (direction) {
    case DIR_UP: return {0, -1};
    case DIR_DOWN: return {0, 1};
    case DIR_LEFT: return {-1, 0};
    default: return {1, 0};
  }
}

// BLOCKED still turns and redraws the player; TERMINAL ends the move at once.
enum class ProbeResult { FREE, BLOCKED, TERMINAL };

// Acts on the first pixel ahead that has a meaning.
ProbeResult probe_edge(Game& g, int direction) {
  const StepProbe met = probe_step(g.services, g.state.player_x, g.state.player_y, direction);
  switch (met.colour) {
    case COLOUR_WALL:
    case COLOUR_GUARD_BOX: return ProbeResult::BLOCKED;
    // The exit may load another level; BLOCKED keeps this step from being added to the new
    // position.
    case COLOUR_EXIT: level_exit(g); return ProbeResult::BLOCKED;
    case COLOUR_TERMINAL:
      // Set first, because use_terminal reads player_dir to look one pixel further on.
      g.state.player_dir = static_cast<float>(direction);
      use_terminal(g, met.x, met.y);
      return ProbeResult::TERMINAL;
    case COLOUR_FORCE_FIELD: hit_player(g, FIELD_DAMAGE); return ProbeResult::BLOCKED;
    default: return ProbeResult::FREE;
  }
}

}  // namespace

StepProbe probe_step(const Services& services, float x, float y, int direction) {
  return probe_step_with([&](float px, float py) { return services.read_pixel(px, py); }, x, y, direction);
}

void move_player(Game& g, int direction) {
  GameState& st = g.state;
  if (step_refused(st.player_x, st.player_y, direction)) return;
  const ProbeResult result = probe_edge(g, direction);
  if (result == ProbeResult::TERMINAL) return;
  if (result == ProbeResult::FREE) {
    // Cards are tested at the position before the step, and a pick-up redraws the player there, so
    // the erase must come after it.
    pick_up_cards(g);
    g.services.fill_box(st.player_x, st.player_y, st.player_x + 7, st.player_y + 7, 0);
    const MoveStep m = step_of(direction);
    st.player_x += m.dx;
    st.player_y += m.dy;
  }
  // After a level exit or a death the position is the new one, but the
  // facing stays the direction of the move.
  st.player_dir = static_cast<float>(direction);
  draw_player(g, direction);
}

void draw_player(Game& g, double facing) {
  GameState& st = g.state;
  st.anim_counter += 1;
  // The frame flips once 20 calls are counted; a move that picks up a card draws twice and counts
  // as two.
  if (st.anim_counter >= 20) {
    st.anim_frame = st.anim_frame == 1 ? 0 : 1;
    st.anim_counter = 0;
  }
  const bool first_frame = st.anim_frame == 0;
  Sprite image;
  if (facing == DIR_UP) {
    image = first_frame ? Sprite::UP1 : Sprite::UP2;
  } else if (facing == DIR_DOWN) {
    image = first_frame ? Sprite::DN1 : Sprite::DN2;
  } else if (facing == DIR_LEFT) {
    image = first_frame ? Sprite::LT1 : Sprite::LT2;
  } else if (facing == DIR_RIGHT) {
    image = first_frame ? Sprite::RT1 : Sprite::RT2;
  } else {
    return;
  }
  g.services.draw_image(st.player_x, st.player_y, st.sprite(image), DrawMode::COPY);
}

}  // namespace vortan::game
