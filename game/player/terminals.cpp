#include "game/player/terminals.hpp"

#include <cmath>
#include <string>

#include "game/assets/level_loader.hpp"
#include "game/core/status_line.hpp"
#include "game/core/switch_sweeps.hpp"
#include "game/hazards/damage.hpp"
#include "game/player/card_digits.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

namespace {

inline constexpr int ACCESSING_COLOUR = 9;

bool card_is_held(const GameState& st, int card) {
  // A card number outside the card table is never held.
  if (card < 0 || card > MAX_CARDS) return false;
  return st.card_held[static_cast<std::size_t>(card)] != 0;
}

// Turns a stored link into a table index; 0 (skipped) for an empty link and
// for one that points outside the table.
int link_index(float link, int table_size) {
  const int n = round_to_int(link);
  return n >= 1 && n <= table_size ? n : 0;
}

void switch_field(Game& g, int n) {
  ForceField& field = g.state.force_fields[static_cast<std::size_t>(n)];
  field.on = field.on == 0 ? 1 : 0;
  const bool on = field.on == 1;
  g.services.draw_line(field.x1, field.y1, field.x2, field.y2, on ? COLOUR_FORCE_FIELD : 0);
  if (g.state.sound_on == 1) play_sweep(g.services, on ? FIELD_ON_SWEEP : FIELD_OFF_SWEEP);
}

// A standing hazard starts patrolling and loses its guard box; a patrolling
// one stops and gets its box back. Position, direction and shots stay.
void switch_hazard(Game& g, int n, std::int16_t& moving, GuardBoxKind guard_box_kind, const ToneSweep& on_sweep,
                   const ToneSweep& off_sweep) {
  moving = moving == 0 ? 1 : 0;
  const bool now_moving = moving == 1;
  draw_guard_box(g, n, now_moving ? 0 : COLOUR_GUARD_BOX, guard_box_kind);
  if (g.state.sound_on == 1) play_sweep(g.services, now_moving ? on_sweep : off_sweep);
}

}  // namespace

int terminal_touched(const GameState& st, float probe_x, float probe_y, float facing) {
  // The terminal is looked for one pixel further on in the facing.
  if (facing == DIR_UP) probe_y -= 1;
  else if (facing == DIR_DOWN) probe_y += 1;
  else if (facing == DIR_LEFT) probe_x -= 1;
  else if (facing == DIR_RIGHT) probe_x += 1;
  // The first terminal in index order whose touch box holds the point
  // (bounds included).
  for (int t = 1; t <= st.terminal_count && t <= MAX_TERMINALS; ++t) {
    const Terminal& term = st.terminals[static_cast<std::size_t>(t)];
    if (term.x <= probe_x && probe_x <= term.x + term.width && term.y <= probe_y && probe_y <= term.y + term.height) {
      return t;
    }
  }
  return 0;
}

void use_terminal(Game& g, float probe_x, float probe_y) {
  GameState& st = g.state;
  Services& services = g.services;
  const int t = terminal_touched(st, probe_x, probe_y, st.player_dir);
  if (t == 0) return;

  services.fill_box(0, 0, 320, 9, 0);
  services.set_cursor(1, 1);
  services.set_text_colour(ACCESSING_COLOUR);
  services.print_text("Accessing...", Ending::NEWLINE);
  if (st.sound_on == 1) {
    for (int i = 0; i < 20; ++i) {
      services.play_tone(std::floor(services.random_real() * 500.0f) + 137, 1);
    }
  }

  const int card = st.terminals[static_cast<std::size_t>(t)].card;
  if (card_is_held(st, card)) {
    show_message(g, "Access granted!", 1);
    if (st.sound_on == 1) services.play_tone(1000, 4);
    services.wait_seconds(1);
    switch_links(g, t);
  } else {
    show_message(g, "You are missing CC" + number_text(card), 1);
    if (st.sound_on == 1) services.play_tone(50, 4);
  }
  services.drain_keys();
}

void switch_links(Game& g, double terminal) {
  GameState& st = g.state;
  const int t = round_to_int(terminal);
  if (t < 1 || t > MAX_TERMINALS) return;
  const std::size_t ti = static_cast<std::size_t>(t);

  for (std::size_t j = 1; j <= st.term_field_count[ti] && j <= MAX_TERMINAL_FIELD_LINKS; ++j) {
    const int n = link_index(st.term_field_link[ti][j], MAX_FORCE_FIELDS);
    if (n != 0) switch_field(g, n);
  }
  for (std::size_t j = 1; j <= st.term_cannon_count[ti] && j <= MAX_TERMINAL_CANNON_LINKS; ++j) {
    const int n = link_index(st.term_cannon_link[ti][j], MAX_CANNONS);
    if (n != 0) {
      switch_hazard(g, n, st.cannons[static_cast<std::size_t>(n)].moving, GuardBoxKind::CANNON, CANNON_ON_SWEEP,
                    CANNON_OFF_SWEEP);
    }
  }
  for (std::size_t j = 1; j <= st.term_quad_count[ti] && j <= MAX_TERMINAL_QUAD_LINKS; ++j) {
    const int n = link_index(st.term_quad_link[ti][j], MAX_QUADS);
    if (n != 0) {
      switch_hazard(g, n, st.quad_cannons[static_cast<std::size_t>(n)].moving, GuardBoxKind::QUAD, QUAD_ON_SWEEP,
                    QUAD_OFF_SWEEP);
    }
  }
}

void refresh_overlays(Game& g) {
  GameState& st = g.state;
  // A sixth card is shown by the pick-up alone.
  for (std::size_t k = 1; k <= CARDS_REDRAWN; ++k) {
    if (!(st.card_x[k] == 0 && st.card_y[k] == 0)) {
      g.services.draw_image(st.card_x[k], st.card_y[k], st.sprite(Sprite::CB), DrawMode::COPY);
    }
  }
  if (st.message_shown == 0 && st.health > 99 && st.card_row_dirty == 1) {
    print_held_card_digits(g, CARDS_REDRAWN);
    st.card_row_dirty = 0;
  }
  refresh_force_fields(g);
}

}  // namespace vortan::game
