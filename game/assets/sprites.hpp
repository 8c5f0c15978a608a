// The 22 sprite images and the files they are drawn from.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

// Draws every picture of "GFX\GFXLIST.LST" in the top-left corner, captures it
// into its image and leaves the screen cleared.
void load_sprites(Game& g);

}  // namespace vortan::game
