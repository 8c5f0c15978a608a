// Access cards lying in the level and held by the player.
#pragma once

#include "game/assets/hazard_boxes.hpp"
#include "game/game.hpp"

namespace vortan::game {

void pick_up_cards(Game& g);
// The square a taken card is erased with: 7 x 7 from its top-left, which
// also erases the part of the player image over the card.
PixelBox card_erase_box(float card_x, float card_y);
// Takes card k lying in the level: erases its square and holds it (what
// the pick-up does besides its tones, the digits and the player's redraw).
void take_card(Game& g, int k);
// True when a player whose top-left is (x, y) stands on card k (1 to 6)
// lying in the level: its top-left strictly inside the card's 6x6 square.
bool on_card(const GameState& st, int k, float x, float y);

}  // namespace vortan::game
