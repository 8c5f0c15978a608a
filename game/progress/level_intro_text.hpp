// The texts of the level intro screen.
#pragma once

#include <string>

#include "vortan/services.hpp"

namespace vortan::game {

// Four capital letters A to Y, each floor(random_real() * 25) after "A".
std::string make_level_code(Services& services);
// "Level 7", "The Unbeatable Level", "Practice level 2" (levels 32 to 34 show
// as 1 to 3; other numbers above 31 are shown as they are).
std::string level_title(double level_number);

}  // namespace vortan::game
