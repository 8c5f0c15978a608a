// Quad laser cannons.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void update_quads(Game& g);

}  // namespace vortan::game
