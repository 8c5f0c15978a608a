// The intro screen of a level: title, a fresh level code and the lives left,
// faded in from black, a key, and faded out again.
#include "game/progress/level_intro.hpp"

#include <cmath>
#include <string>

#include "game/core/game_control.hpp"
#include "game/progress/level_intro_text.hpp"

namespace vortan::game {

namespace {

constexpr int INTRO_FADE_STEPS = 41;  // the brightest level of both fades

void set_intro_colours(Services& s, int level) {
  s.set_palette_entry(1, palette_colour(0, 0, level));
  s.set_palette_entry(4, palette_colour(level, 0, 0));
}

}  // namespace

std::string make_level_code(Services& services) {
  std::string code;
  for (int letter = 0; letter < 4; ++letter) {
    const float r = services.random_real();
    const int k = static_cast<int>(std::floor(r * 25.0f));  // 0..24: A to Y, never Z
    code += static_cast<char>('A' + k);
  }
  return code;
}

std::string level_title(double level_number) {
  double shown = level_number;
  if (level_number == 32) shown = 1;
  if (level_number == 33) shown = 2;
  if (level_number == 34) shown = 3;
  if (shown == 31) return "The Unbeatable Level";
  const std::string start = level_number > 31 ? "Practice level " : "Level ";
  return start + trim_leading_blanks(number_text(shown));
}

void show_level_intro(Game& g) {
  Services& s = g.services;
  GameState& st = g.state;

  st.level_code.clear();
  if (st.level_number < 32) st.level_code = make_level_code(s);

  const std::string title = level_title(st.level_number);
  const std::string code_line = "Level code:" + st.level_code;
  // Reals; the services round them to columns with ties to even.
  const double title_column = (40.0 - static_cast<double>(title.size())) / 2.0;
  const double code_column = (40.0 - static_cast<double>(code_line.size())) / 2.0;

  s.close_all_files();
  s.clear_screen();
  // The texts are drawn invisible and then faded in.
  s.set_palette_entry(1, 0);
  s.set_palette_entry(4, 0);

  s.set_text_colour(4);
  s.set_cursor(10, title_column);
  s.print_text(title, Ending::NEWLINE);
  s.set_text_colour(1);
  s.set_cursor(15, code_column);
  s.print_text(code_line, Ending::NEWLINE);
  s.set_text_colour(4);
  s.set_cursor(12, 5);
  s.print_text("Lives remaining:", Ending::NONE);
  s.print_number(st.lives, Ending::NEWLINE);

  // Each step counts to speed x 10, a product of single-precision reals.
  const float fade_delay = st.speed * 10.0f;
  for (int level = 1; level <= INTRO_FADE_STEPS; ++level) {
    set_intro_colours(s, level);
    counting_delay(s, fade_delay);
  }
  s.set_text_colour(5);
  s.set_cursor(24, 1);
  s.print_text("Press a key...", Ending::NONE);
  s.wait_for_new_key();
  for (int level = INTRO_FADE_STEPS; level >= 1; --level) {
    set_intro_colours(s, level);
    counting_delay(s, fade_delay);
  }

  s.clear_screen();
  // Play goes on with blue and red one step darker than the VGA defaults.
  set_intro_colours(s, INTRO_FADE_STEPS);
}

}  // namespace vortan::game
