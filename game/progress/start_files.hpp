// The start files: "LW.CHK", "LG.FLG" and "speed.dat".
#pragma once

#include "game/game.hpp"

namespace vortan::game {

void read_start_files(Game& g);

}  // namespace vortan::game
