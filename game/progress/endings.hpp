// The endings of level 30, level 31 and the practice levels, and "game.dat".
#pragma once

#include <string_view>

#include "game/game.hpp"

namespace vortan::game {

void fade_in_text(Game& g, double row, double column, std::string_view text);
void beat_main_game(Game& g);
[[noreturn]] void beat_unbeatable_level(Game& g);
// `last`: the set has no practice level after this one.
[[noreturn]] void finish_practice_level(Game& g, double practice, bool last);
// The end of a set without the Unbeatable Level, after its last main level:
// the first line of the main game's ending, flag 4, a key, the text screen.
[[noreturn]] void finish_level_set(Game& g);

}  // namespace vortan::game
