// Access cards lying in the level and held by the player.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void pick_up_cards(Game& g);

}  // namespace vortan::game
