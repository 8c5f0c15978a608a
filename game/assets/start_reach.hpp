// Whether a player starting half a pixel off the whole-pixel grid can walk off
// the screen. The screen's edge tests compare whole pixels for equality, so
// such a player passes them; where the level's walls keep him from the edge he
// plays as any other, where they do not his next picture is drawn off the
// screen and the program ends.
#pragma once

#include "vortan/services.hpp"

namespace vortan::game {

// True when a player at (x, y) walks, step by step through every place the
// level as drawn on `services`' screen lets him reach, to a place whose
// picture lies partly off the screen.
bool start_walks_off_the_screen(const Services& services, float x, float y);

}  // namespace vortan::game
