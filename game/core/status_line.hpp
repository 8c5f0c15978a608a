// The status band (pixel rows 0 to 9): messages, the health display and the
// bookkeeping that keeps the band's users apart.
#pragma once

#include <string_view>

#include "game/game.hpp"

namespace vortan::game {

// Mode 0 clears the band, mode 1 shows the text for two seconds, other modes
// do nothing.
void show_message(Game& g, std::string_view text, double mode);
// Once per pass, last: one point of health a second while no message shows.
inline constexpr float HEALTH_REGEN_POINTS = 1;
inline constexpr double HEALTH_REGEN_SECONDS = 1;
void update_health_regen(Game& g);

}  // namespace vortan::game
