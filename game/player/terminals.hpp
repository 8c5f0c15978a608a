// Computer terminals and the per-pass redraw of cards and fields.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void use_terminal(Game& g, float probe_x, float probe_y);
// The terminal a player facing `facing` uses when its step meets colour 5 at
// the probe point: the first whose touch box holds the point one pixel
// further on; 0 when there is none.
int terminal_touched(const GameState& st, float probe_x, float probe_y, float facing);
void switch_links(Game& g, double terminal);
// Once a pass: draws the cards 1 to CARDS_REDRAWN still lying in the level
// again, the held-card digits when the row is free, and the fields when due.
inline constexpr int CARDS_REDRAWN = 5;
void refresh_overlays(Game& g);

}  // namespace vortan::game
