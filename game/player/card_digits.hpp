// The digits of the held access cards on the top text row.
#pragma once

#include "game/game.hpp"

namespace vortan::game {

// Text colour of the held-card digits.
inline constexpr int CARD_DIGIT_COLOUR = 2;

// For cards 1 to `last_card`: the digit k at row 1, column k in colour 2 when
// card k is held; the columns of cards not held are left as they are.
void print_held_card_digits(Game& g, int last_card);

}  // namespace vortan::game
