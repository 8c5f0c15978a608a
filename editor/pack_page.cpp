/*
 * Draws the pack page as a 40-column text screen and turns a click on it back into a level's
 * index. The first visible level, the selection, the verdicts and the message all sit in the
 * caller's view, and drawing only reads them. The selection must therefore be brought into range
 * and into sight before a draw, and a click is resolved against the same scroll position that the
 * draw used.
 */
#include "editor/pack_page.hpp"

#include <algorithm>
#include <cstdio>

namespace vortan::editor {
namespace {

constexpr int COLOUR_HEADING = 14;
constexpr int COLOUR_TEXT = 7;
constexpr int COLOUR_CHOSEN = 15;
constexpr int COLOUR_UNSOUND = 12;
constexpr int COLOUR_HINT = 3;
constexpr int COLOUR_DIM = 8;
constexpr std::size_t COLUMNS = 40;

// Cuts the text at the right edge: from column 1 it keeps 40 characters, from column 8 it keeps
// 33.
void print_at(Services& s, int row, int column, int colour, const std::string& text) {
  s.set_cursor(row, column);
  s.set_text_colour(colour);
  s.print_text(text.substr(0, COLUMNS + 1 - static_cast<std::size_t>(column)), Ending::NONE);
}

std::string or_missing(const std::string& text, const char* missing) { return text.empty() ? missing : text; }

}  // namespace

// The inner max keeps the clamp's bounds in order for an empty list, which selects 0. The top row
// then moves only as far as needed to keep the selection between the first and last visible rows.
void follow_selection(PackPageView& view, int count) {
  view.selected = std::clamp(view.selected, 0, std::max(count - 1, 0));
  view.top = std::clamp(view.top, std::max(0, view.selected - PACK_PAGE_ROWS + 1), view.selected);
}

void draw_pack_page(Services& s, const PackWork& work, const PackPageView& view) {
  s.clear_screen();
  print_at(s, 1, 1, COLOUR_HEADING, "LEVEL PACK " + view.file_name);
  print_at(s, 3, 1, COLOUR_TEXT, "Title  " + or_missing(work.title, "(none yet: T)"));
  print_at(s, 4, 1, COLOUR_TEXT, "Author " + or_missing(work.author, "(none yet: W)"));
  // The description on two rows, broken between words.
  std::string about = or_missing(work.description, "(nothing yet: D)");
  constexpr std::size_t WIDTH = COLUMNS - 7;
  // A blank at index 33 counts too, so a first row of exactly 33 characters stays whole. With no
  // usable blank, the word itself is split at 33.
  std::size_t cut = about.size() <= WIDTH ? about.size() : about.rfind(' ', WIDTH);
  if (cut == std::string::npos || cut == 0) cut = std::min(WIDTH, about.size());
  print_at(s, 5, 1, COLOUR_TEXT, "About  " + about.substr(0, cut));
  // Skips the blanks at the break. Text that fitted on the first row finds nothing here, and
  // whatever passes the second row's 33 characters is not shown.
  const std::size_t rest = about.find_first_not_of(' ', cut);
  if (rest != std::string::npos) print_at(s, 6, 8, COLOUR_TEXT, about.substr(rest, WIDTH));
  print_at(s, 7, 1, COLOUR_DIM, "  No Name                     Checker");
  const int count = static_cast<int>(work.levels.size());
  for (int i = view.top; i < count && i < view.top + PACK_PAGE_ROWS; ++i) {
    const WorkLevel& level = work.levels[static_cast<std::size_t>(i)];
    // The verdicts may be fewer than the levels; a level without one shows as still being checked.
    const Verdict verdict =
        i < static_cast<int>(view.verdicts.size()) ? view.verdicts[static_cast<std::size_t>(i)] : Verdict::CHECKING;
    const bool sound = verdict != Verdict::NOT_SOUND;
    const char* name = level.title.empty() ? "(no name)" : level.title.c_str();
    if (level.title.empty() && level.place == LevelPlace::UNBEATABLE) name = "(the Unbeatable Level)";
    if (level.title.empty() && level.place == LevelPlace::PRACTICE) name = "(a practice level)";
    char line[64];
    // With a two-digit number the longest line takes 38 columns (1 + 2 + 1 + 24 + 1 + 9), leaving
    // column 40 free for the scroll marks.
    std::snprintf(line, sizeof line, "%c%2d %-24.24s %s", i == view.selected ? '>' : ' ', level_number(work, i), name,
                  verdict == Verdict::SOUND      ? "sound"
                  : verdict == Verdict::CHECKING ? "..."
                                                 : "NOT SOUND");
    // The chosen colour wins over the unsound one, so on the selected row only the words tell the
    // verdict.
    const int colour = i == view.selected ? COLOUR_CHOSEN : sound ? COLOUR_TEXT : COLOUR_UNSOUND;
    print_at(s, PACK_PAGE_FIRST_ROW + i - view.top, 1, colour, line);
  }
  // More levels above or below the rows shown.
  if (view.top > 0) print_at(s, PACK_PAGE_FIRST_ROW, 40, COLOUR_HINT, "^");
  if (view.top + PACK_PAGE_ROWS < count) print_at(s, PACK_PAGE_FIRST_ROW + PACK_PAGE_ROWS - 1, 40, COLOUR_HINT, "v");
  print_at(s, 22, 1, COLOUR_HEADING, view.message);
  print_at(s, 23, 1, COLOUR_HINT, "Enter edit  A add  Del remove  - + move");
  print_at(s, 24, 1, COLOUR_HINT, "N name  T title  W author  D about");
  print_at(s, 25, 1, COLOUR_HINT, "P play  S save  E export  Esc leave");
}

// Reverses the row placement used in drawing, with cells of 8 pixels: y from 0 to 7 is row 1, and
// x must be below 320. Gives -1 outside the list's rows and on rows past the last level.
int pack_page_level_at(const PackPageView& view, int count, int x, int y) {
  if (x < 0 || x >= static_cast<int>(8 * COLUMNS)) return -1;
  const int row = y / 8 + 1;
  const int index = view.top + row - PACK_PAGE_FIRST_ROW;
  if (row < PACK_PAGE_FIRST_ROW || row >= PACK_PAGE_FIRST_ROW + PACK_PAGE_ROWS || index >= count) return -1;
  return index;
}

}  // namespace vortan::editor
