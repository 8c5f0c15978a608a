// Saved games in "GFX\SM.gfx".
#pragma once

#include "game/game.hpp"
#include "player_files/formats.hpp"

namespace vortan::game {

void save_game(Game& g);
// The record of `slot` (0 to 9, a fraction counting as the slot below) as
// the game resumes it: ServiceError "Input past end of file" when the file
// ends before it, and a ServiceError naming the file and the slot for a
// health the health bar cannot show.
player_files::SaveRecord load_saved_record(Services& s, double slot);
// Sets the level number and the health from that record.
void load_saved_game(Game& g, double slot);

}  // namespace vortan::game
