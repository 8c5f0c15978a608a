// The cheat code and the pause displays.
#pragma once

#include <string_view>

#include "game/game.hpp"

namespace vortan::game {

inline constexpr std::string_view CHEAT_CODE = "KQT862";

void feed_cheat_key(Game& g, std::string_view key);
// Mode 1 reveals the level code, mode 2 shows the held cards; waits for a key.
void pause_display(Game& g, double mode);

}  // namespace vortan::game
