// Access cards lying in the level and held by the player.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void pick_up_cards(Game& g);
// True when a player whose top-left is (x, y) stands on card k (1 to 6)
// lying in the level: its top-left strictly inside the card's 6x6 square.
bool on_card(const GameState& st, int k, float x, float y);

}  // namespace vortan::game
