// The start files: "LW.CHK", "LG.FLG" and "speed.dat".
#pragma once

#include "game/game.hpp"
#include "player_files/formats.hpp"

namespace vortan::game {

void read_start_files(Game& g);
// The saved game of `slot` as the start-up resumes it: its record, or the
// ServiceError the start would stop with (a record that cannot be read, a
// health the bar cannot show, a level without its file or, in a pack, not
// one of its levels). The menu asks this of every slot, so what it offers is
// what the game plays.
player_files::SaveRecord resume_saved_game(Services& s, double slot, const LevelSet& levels = {});

}  // namespace vortan::game
