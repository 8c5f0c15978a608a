#include "game/hazards/death.hpp"

#include "game/core/game_control.hpp"
#include "game/hazards/damage.hpp"

namespace vortan::game {

namespace {

inline constexpr int FLASH_COLOUR = 4;
inline constexpr int GAME_OVER_COLOUR = 4;

// The game's empty counting loops from 1 to speed x `factor`, in the main
// loop's delay units; the count is a product of single-precision reals.
void busy_wait(Game& g, float factor) { counting_delay(g.services, g.state.speed * factor); }

void flash_circles(Game& g, double colour) {
  GameState& st = g.state;
  for (int r = 1; r <= 5; ++r) {
    g.services.draw_circle(st.player_x + 3, st.player_y + 3, r, colour);
    // Silent tones pace the flash; with sound off it takes no time.
    if (st.sound_on == 1) g.services.play_tone(0, 2);
  }
}

void erase_player_box(Game& g) {
  const GameState& st = g.state;
  g.services.fill_box(st.player_x, st.player_y, st.player_x + 7, st.player_y + 7, 0);
}

void draw_respawned_player(Game& g) {
  GameState& st = g.state;
  Sprite image;
  if (st.player_dir == DIR_UP) image = Sprite::UP1;
  else if (st.player_dir == DIR_DOWN) image = Sprite::DN1;
  else if (st.player_dir == DIR_LEFT) image = Sprite::LT1;
  else if (st.player_dir == DIR_RIGHT) image = Sprite::RT1;
  else return;
  g.services.draw_image(st.player_x, st.player_y, st.sprite(image), DrawMode::XOR);
}

// Palette entry 4 through red levels `from` to `to` (step +1 or -1).
void fade_entry_four(Game& g, int from, int to) {
  const int step = from <= to ? 1 : -1;
  for (int v = from; v != to + step; v += step) {
    g.services.set_palette_entry(GAME_OVER_COLOUR, palette_colour(v, 0, 0));
    busy_wait(g, 10);
  }
}

}  // namespace

void lose_life(Game& g) {
  GameState& st = g.state;
  Services& services = g.services;
  flash_circles(g, FLASH_COLOUR);
  flash_circles(g, 0);
  erase_player_box(g);
  services.draw_image(st.player_x, st.player_y, st.sprite(Sprite::DIE), DrawMode::XOR);
  services.wait_seconds(2);
  erase_player_box(g);

  st.player_x = st.start_x;
  st.player_y = st.start_y;
  st.player_dir = st.start_dir;
  st.lives -= 1;
  if (st.lives == -1) game_over(g);

  // The text colour is whatever was set last.
  services.fill_box(0, 0, 320, 9, 0);
  services.set_cursor(1, 1);
  services.print_text("Lives:", Ending::NEXT_ZONE);
  services.print_number(st.lives, Ending::NEWLINE);
  services.wait_for_new_key();
  draw_respawned_player(g);
  // Clears the "Lives:" line and the health bar.
  services.fill_box(0, 0, 200, 8, 0);
  st.health = FULL_HEALTH;
  services.drain_keys();
}

void game_over(Game& g) {
  Services& services = g.services;
  for (int r = 1; r <= 300; ++r) {
    services.draw_circle(160, 100, r, GAME_OVER_COLOUR);
    busy_wait(g, 2);
  }
  fade_entry_four(g, 41, 1);
  services.clear_screen();
  services.set_text_colour(GAME_OVER_COLOUR);
  services.set_cursor(10, 14);
  services.print_text("Game Over!!!", Ending::NEWLINE);
  fade_entry_four(g, 1, 41);
  services.wait_seconds(2);
  fade_entry_four(g, 41, 1);
  services.clear_screen();
  quit_game(g);
}

}  // namespace vortan::game
