// The level exit: the code question, then a restart after a wrong answer or
// the jingle, the closing frame and the next level after a right one.
#include "game/progress/level_exit.hpp"

#include <string>

#include "game/assets/level_loader.hpp"
#include "game/core/game_control.hpp"
#include "game/hazards/damage.hpp"
#include "game/progress/endings.hpp"
#include "game/progress/level_intro.hpp"

namespace vortan::game {

namespace {

// The closing frame waits a fixed count per step, whatever the speed.
constexpr double CLOSING_FRAME_STEP_COUNT = 600;

void play_exit_tones(Game& g) {
  if (g.state.sound_on != 1) return;
  for (double frequency : {250.0, 700.0, 300.0, 100.0, 500.0}) g.services.play_tone(frequency, 1);
}

void play_falling_scale(Game& g) {
  if (g.state.sound_on != 1) return;
  for (float frequency = 1000; frequency >= 37; frequency -= 100) g.services.play_tone(frequency, 0.5);
}

void play_jingle(Game& g) {
  if (g.state.sound_on != 1) return;
  Services& s = g.services;
  s.play_tone(0, 5);  // a rest before the scale
  for (float frequency = 100; frequency <= 4000; frequency += 500) s.play_tone(frequency, 0.5);
  struct Sweep {
    float first, bound;
  };
  constexpr Sweep sweeps[] = {{37, 400}, {200, 600}, {400, 800}, {600, 1000}};
  for (const Sweep& sweep : sweeps)
    for (float frequency = sweep.first; frequency <= sweep.bound; frequency += 5) s.play_tone(frequency, 0.05);
}

// A cyan frame shrinks from the screen's edges to its centre, blacking out
// the picture behind it.
void draw_closing_frame(Game& g) {
  Services& s = g.services;
  float x1 = 0, x2 = 320, y1 = 0, y2 = 200;
  while (x1 != 160) {
    s.draw_box(x1, y1, x2, y2, 0);
    x1 += 1;
    x2 -= 1;
    y1 += 0.625f;
    y2 -= 0.625f;
    s.draw_box(x1, y1, x2, y2, 3);
    counting_delay(s, CLOSING_FRAME_STEP_COUNT);
  }
  s.draw_box(x1, y1, x2, y2, 0);
}

void show_verdict(Game& g, double colour, const char* text) {
  Services& s = g.services;
  clear_status_band(g);
  s.set_text_colour(colour);
  s.set_cursor(1, 1);
  s.print_text(text, Ending::NEWLINE);
}

void wrong_answer(Game& g) {
  GameState& st = g.state;
  show_verdict(g, 4, "Incorrect!");
  play_falling_scale(g);
  // Hits of 10 until the player dies: with any health of 0 or more the last
  // of these takes it below 0, once.
  const float hits = st.health / 10 + 1;
  for (float i = 1; i <= hits; ++i) hit_player(g, 10);
  reset_level_state(st);
  show_level_intro(g);
  load_level(g, st.level_number);
}

constexpr float UNBEATABLE_LEVEL = 31;
constexpr float FIRST_PRACTICE_LEVEL = 32;

void run_ending(Game& g) {
  const LevelSet& set = g.levels;
  float& level = g.state.level_number;
  if (level == static_cast<float>(set.main_levels) + 1) {
    // After the last main level: the Unbeatable Level when the set has one.
    if (!set.unbeatable_level) finish_level_set(g);
    beat_main_game(g);
    level = UNBEATABLE_LEVEL;
  } else if (level == UNBEATABLE_LEVEL + 1) {
    beat_unbeatable_level(g);
  } else if (level > FIRST_PRACTICE_LEVEL && level <= FIRST_PRACTICE_LEVEL + 3) {
    const float practice = level - FIRST_PRACTICE_LEVEL;
    finish_practice_level(g, practice, practice >= static_cast<float>(set.practice_levels));
  }
}

void right_answer(Game& g) {
  GameState& st = g.state;
  show_verdict(g, 10, "Correct!");
  play_jingle(g);
  draw_closing_frame(g);
  reset_level_state(st);
  st.lives += 1;
  st.level_number += 1;
  run_ending(g);
  show_level_intro(g);
  load_level(g, st.level_number);
}

}  // namespace

void clear_status_band(Game& g) { g.services.fill_box(0, 0, 320, 9, 0); }

void level_exit(Game& g) {
  Services& s = g.services;
  clear_status_band(g);
  play_exit_tones(g);
  // Keys typed while walking into the exit must not end up in the answer.
  s.drain_keys();
  s.set_text_colour(3);
  s.set_cursor(1, 1);
  const std::string answer = s.input_text("Code?");
  if (answer == g.state.level_code) right_answer(g);
  else wrong_answer(g);
}

}  // namespace vortan::game
