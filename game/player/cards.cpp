/*
 * Turns a card lying under the player into a held one, both in the state and on the screen. The
 * lowest-numbered matching card is taken, one per call. Taking it zeroes its position, and
 * refresh_overlays skips cards at (0, 0).
 */
#include "game/player/cards.hpp"

#include "game/player/card_digits.hpp"
#include "game/player/movement.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

// The player's top-left pixel must lie strictly inside the card's 6x6 square.
bool on_card(const GameState& st, int k, float x, float y) {
  return st.card_x[k] < x && x < st.card_x[k] + 6 && st.card_y[k] < y && y < st.card_y[k] + 6;
}

namespace {

void play_pick_up_tones(Services& services) {
  for (float f = 500; f <= 4000; f += 500) {
    services.play_tone(f, 0.1);
    services.play_tone(f + 500, 0.1);
  }
}

}  // namespace

PixelBox card_erase_box(float card_x, float card_y) {
  const int x = round_to_int(card_x), y = round_to_int(card_y);
  return {x, y, x + 6, y + 6};
}

void take_card(Game& g, int k) {
  GameState& st = g.state;
  const auto kk = static_cast<std::size_t>(k);
  // Computed before the position is zeroed, or the wrong square would be erased.
  const PixelBox square = card_erase_box(st.card_x[kk], st.card_y[kk]);
  g.services.fill_box(square.x1, square.y1, square.x2, square.y2, 0);
  st.card_held[kk] = 1;
  st.card_x[kk] = 0;
  st.card_y[kk] = 0;
}

void pick_up_cards(Game& g) {
  GameState& st = g.state;
  int k = 1;
  while (k <= MAX_CARDS && !on_card(st, k, st.player_x, st.player_y)) ++k;
  if (k > MAX_CARDS) return;

  if (st.sound_on == 1) play_pick_up_tones(g.services);
  take_card(g, k);
  // While the row is dirty, the digits are left to refresh_overlays.
  if (st.card_row_dirty == 0) print_held_card_digits(g, MAX_CARDS);
  // Erasing the card may have cut into the player's image.
  draw_player(g, st.player_dir);
}

}  // namespace vortan::game
