// Computer terminals and the per-pass redraw of cards and fields.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void use_terminal(Game& g, float probe_x, float probe_y);
void switch_links(Game& g, double terminal);
void refresh_overlays(Game& g);

}  // namespace vortan::game
