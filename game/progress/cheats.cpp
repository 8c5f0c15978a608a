// The cheat code that reveals the level code, and the held-card display.
#include "game/progress/cheats.hpp"

#include <string>

#include "game/progress/level_exit.hpp"

namespace vortan::game {

// Keeps a sliding window of the latest keys: slot 1 holds the oldest, slot CHEAT_KEY_SLOTS the
// newest, and slot 0 is not used. Each key pushes the oldest out, so a wrong key needs no reset.
void feed_cheat_key(Game& g, std::string_view key) {
  auto& slots = g.state.cheat_keys;
  for (int i = 1; i < CHEAT_KEY_SLOTS; ++i) slots[i] = slots[i + 1];
  slots[CHEAT_KEY_SLOTS] = std::string(key);
  std::string typed;
  for (int i = 1; i <= CHEAT_KEY_SLOTS; ++i) typed += slots[i];
  if (typed == CHEAT_CODE) pause_display(g, 1);
}

bool continues_cheat_code(const GameState& state, std::string_view key) {
  // The newest `length` - 1 keys and this one spell the code's first `length`
  // characters.
  for (int length = 2; length <= CHEAT_KEY_SLOTS; ++length) {
    std::string typed;
    // Length 2 reads the last slot alone and each longer length starts one slot earlier. With "K"
    // in the last slot and "Q" as the key, length 2 spells "KQ" and matches.
    for (int slot = CHEAT_KEY_SLOTS - length + 2; slot <= CHEAT_KEY_SLOTS; ++slot) typed += state.cheat_keys[slot];
    typed += key;
    if (typed == CHEAT_CODE.substr(0, static_cast<std::size_t>(length))) return true;
  }
  return false;
}

void pause_display(Game& g, double mode) {
  Services& s = g.services;
  GameState& st = g.state;
  if (mode == 1) {
    // Emptying the slots means the whole code must be typed again for another reveal.
    for (int i = 1; i <= CHEAT_KEY_SLOTS; ++i) st.cheat_keys[i].clear();
    clear_status_band(g);
    s.set_cursor(1, 1);
    s.set_text_colour(15);
    s.print_text("Cheater!!! The code is ", Ending::NONE);
    s.print_text(st.level_code, Ending::NEWLINE);
  } else if (mode == 2) {
    clear_status_band(g);
    for (int card = 1; card <= 5; ++card) {
      s.set_cursor(1, card);
      if (st.card_held[card] == 1) {
        s.set_text_colour(2);
        s.print_text(std::to_string(card), Ending::NEWLINE);
      }
    }
  } else {
    // Any other mode leaves before the wait, so nothing is drawn and no key is consumed.
    return;
  }
  s.wait_for_new_key();
  clear_status_band(g);
}

}  // namespace vortan::game
