// The cheat code and the pause displays.
#pragma once

#include <string_view>

#include "game/game.hpp"

namespace vortan::game {

inline constexpr std::string_view CHEAT_CODE = "KQT862";

void feed_cheat_key(Game& g, std::string_view key);
// True when `key`, fed after the keys already in the buffer, continues the
// beginning of CHEAT_CODE past its first character. The code holds a "Q",
// which the main loop otherwise takes for the quit key; a "Q" that continues
// the code must be fed instead, or the code could never be typed.
bool continues_cheat_code(const GameState& state, std::string_view key);
// Mode 1 reveals the level code, mode 2 shows the held cards; waits for a key.
void pause_display(Game& g, double mode);

}  // namespace vortan::game
