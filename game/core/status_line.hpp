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
// True when every health bar the game draws from this health on stays within
// the drawing calls' coordinates: the longest is the one of the first hit
// (from 100 to 100 + health - 10), the shortest the one of the first point of
// regeneration (to 100 + health + 1); after those the health only comes
// nearer to 0..100. False for a health that is not a finite number.
bool health_bar_fits(float health);

}  // namespace vortan::game
