// The endings after level 30, level 31 and the practice levels.
#include "game/progress/endings.hpp"

#include <string>
#include <vector>

#include "game/core/game_control.hpp"
#include "game/progress/cheats.hpp"
#include "game/progress/progress_file.hpp"

namespace vortan::game {

namespace {

constexpr int FLAG_PRACTICE_1_FIRST = 1;
constexpr int FLAG_PRACTICE_1_SECOND = 2;
constexpr int FLAG_PRACTICE_2 = 3;
constexpr int FLAG_LAST_LEVELS = 4;  // level 30, and again level 31
// beat_unbeatable_level compares the whole flag string with this, so one differing character
// withholds the cheat.
constexpr const char* ALL_FLAGS_SET = "1111";

}  // namespace

// Prints the same text sixteen times at one position, each time one colour higher, and leaves the
// text colour at 31.
void fade_in_text(Game& g, double row, double column, std::string_view text) {
  Services& s = g.services;
  // The default palette's grey ramp, black to white, one clock tick a step.
  for (int colour = 16; colour <= 31; ++colour) {
    s.set_cursor(row, column);
    s.set_text_colour(colour);
    s.print_text(text, Ending::NEWLINE);
    s.wait_seconds(0.001);
  }
}

// Returns to its caller, unlike the other two endings, which finish in quit_game.
void beat_main_game(Game& g) {
  g.services.clear_screen();
  fade_in_text(g, 10, 1, "Well done, you beat this game...");
  fade_in_text(g, 11, 1, "The Unbeatable Level is now");
  fade_in_text(g, 12, 1, "accessable...");
  update_progress_flag(g, FLAG_LAST_LEVELS);
  // No key: the intro of level 31 follows at once.
}

void beat_unbeatable_level(Game& g) {
  Services& s = g.services;
  s.clear_screen();
  // The flag is updated before the comparison, so the string tested below already takes this win
  // into account.
  const std::string flags = update_progress_flag(g, FLAG_LAST_LEVELS);
  s.set_text_colour(3);
  if (flags != ALL_FLAGS_SET) {
    s.print_text("To get the cheat, complete the", Ending::NEWLINE);
    s.print_text("Practice levels.", Ending::NEWLINE);
  } else {
    s.print_text("Wow... You beat the Almost unbeatable", Ending::NEWLINE);
    s.print_text("level... For a useful cheat, type: ", Ending::NEWLINE);
    s.print_text("", Ending::NEWLINE);
    // Prints the code one character at a time; only the last gets a line end, so "KQT862" stays on
    // one line.
    for (std::size_t i = 0; i < CHEAT_CODE.size(); ++i)
      s.print_text(CHEAT_CODE.substr(i, 1), i + 1 == CHEAT_CODE.size() ? Ending::NEWLINE : Ending::NONE);
    s.print_text("", Ending::NEWLINE);
    s.print_text("During the game.", Ending::NEWLINE);
  }
  s.wait_for_new_key();
  quit_game(g);
}

namespace {

// "Press a key...", the flags earned written once the player has seen the
// message, and the 80-column text screen in light grey on black.
[[noreturn]] void end_with_key(Game& g, const std::vector<int>& earned) {
  Services& s = g.services;
  fade_in_text(g, 2, 1, "Press a key...");
  s.wait_for_new_key();
  // The flags are written only once the player has seen the message, set in
  // the file as it is then: a flag another program set while the message
  // was shown is kept.
  update_progress_flags(g, earned);
  s.enter_text_screen();
  s.set_text_width(80);
  s.set_text_colour(7, 0);
  quit_game(g);
}

}  // namespace

void finish_practice_level(Game& g, double practice, bool last) {
  g.services.clear_screen();
  read_progress_flags(g);
  std::vector<int> earned;
  if (practice == 1) {
    fade_in_text(g, 1, 1, last ? "All practice levels completed" : "Practice level 2 is available");
    earned = {FLAG_PRACTICE_1_FIRST, FLAG_PRACTICE_1_SECOND};
  } else if (practice == 2) {
    fade_in_text(g, 1, 1, last ? "All practice levels completed" : "Practice level 3 is available");
    earned = {FLAG_PRACTICE_2};
  } else if (practice == 3) {
    fade_in_text(g, 1, 1, "All practice levels completed");
  }
  end_with_key(g, earned);
}

void finish_level_set(Game& g) {
  g.services.clear_screen();
  read_progress_flags(g);
  fade_in_text(g, 1, 1, "Well done, you beat this game...");
  end_with_key(g, {FLAG_LAST_LEVELS});
}

}  // namespace vortan::game
