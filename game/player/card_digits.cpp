/*
 * Walks cards 1 to last_card and prints each held card's number in the column of the same number,
 * moving the cursor for the others too.
 */
#include "game/player/card_digits.hpp"

#include "vortan/text.hpp"

namespace vortan::game {

void print_held_card_digits(Game& g, int last_card) {
  Services& services = g.services;
  for (int k = 1; k <= last_card; ++k) {
    services.set_cursor(1, k);
    if (g.state.card_held[static_cast<std::size_t>(k)] == 1) {
      services.set_text_colour(CARD_DIGIT_COLOUR);
      services.print_text(trim_leading_blanks(number_text(k)), Ending::NEWLINE);
    }
  }
}

}  // namespace vortan::game
