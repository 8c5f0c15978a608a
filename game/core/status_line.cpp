// The status band: messages with their two-second lifetime and the health
// display of the once-a-second regeneration.
#include "game/core/status_line.hpp"

#include <cmath>

#include <string>

#include "game/core/game_clock.hpp"
#include "vortan/text.hpp"

namespace vortan::game {

namespace {

constexpr int COLOUR_MESSAGE = 3;
constexpr int COLOUR_HEALTH_BAR = 4;

// Health as the game prints it: the digits without the sign blank.
std::string health_digits(float health) { return trim_leading_blanks(number_text(health)); }

}  // namespace

void show_message(Game& g, std::string_view text, double mode) {
  Services& s = g.services;
  GameState& st = g.state;
  if (mode == 0) {
    st.message_shown = 0;
    s.fill_box(0, 0, 320, 9, 0);
  } else if (mode == 1) {
    s.fill_box(0, 0, 320, 9, 0);
    s.set_cursor(1, 1);
    s.set_text_colour(COLOUR_MESSAGE);
    s.print_text(text, Ending::NEWLINE);
    st.message_time = game_clock(s);
    st.message_shown = 1;
    st.card_row_dirty = 1;
  }
}

void update_health_regen(Game& g) {
  Services& s = g.services;
  GameState& st = g.state;
  // A message hides the health display and holds regeneration back.
  if (!(st.message_shown == 0 && st.health < 100 && seconds_since(s, st.health_regen_time) >= HEALTH_REGEN_SECONDS)) {
    return;
  }
  st.health += HEALTH_REGEN_POINTS;
  s.set_text_colour(COLOUR_MESSAGE);
  s.set_cursor(1, 1);
  s.print_text("Health: ", Ending::NONE);
  s.print_text(health_digits(st.health), Ending::NONE);
  s.print_text("%", Ending::NEWLINE);
  s.draw_box(100, 0, 200, 8, COLOUR_HEALTH_BAR);
  s.fill_box(100, 0, 100 + st.health, 8, COLOUR_HEALTH_BAR);
  st.health_regen_time = game_clock(s);
  // Full health is never shown: the band is cleared in the same step.
  if (st.health == 100) s.fill_box(0, 0, 320, 9, 0);
  st.card_row_dirty = 1;
}

bool health_bar_fits(float health) {
  if (!std::isfinite(health)) return false;
  const auto fits = [](float right) {
    const double rounded = std::nearbyint(static_cast<double>(right));
    return rounded >= COORDINATE_LOW && rounded <= COORDINATE_HIGH;
  };
  const float after_hit = health - 10;
  if (after_hit >= 0 && !fits(100 + after_hit)) return false;
  return !(health < 100) || fits(100 + (health + 1));
}

}  // namespace vortan::game
