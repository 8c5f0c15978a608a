/*
 * Turns the list of startup problems into a bounded set of short lines and holds them on the
 * graphics screen until a key arrives. Each problem is wrapped on its own before it is counted, so
 * the list can be cut between two problems. The drawing code takes the finished lines and only
 * gives each one a row.
 */
#include "launcher/startup_notice.hpp"

namespace vortan::launcher {
namespace {

constexpr int COLOUR_HEADING = 14;  // yellow
constexpr int COLOUR_TEXT = 7;      // light grey
constexpr int COLOUR_HINT = 3;      // cyan, as the menu's hints

// `text` in lines of at most NOTICE_COLUMNS, broken at spaces where it can
// be (a long path is cut where it must), the lines after the first indented.
void wrap(const std::string& text, std::vector<std::string>& lines) {
  std::string rest = text;
  std::string indent;
  while (!rest.empty()) {
    const std::size_t room = NOTICE_COLUMNS - indent.size();
    if (rest.size() <= room) {
      lines.push_back(indent + rest);
      return;
    }
    // A space at index room still counts, as the line then has exactly room characters: 38 for the
    // first line, 36 once indented.
    std::size_t cut = rest.rfind(' ', room);
    if (cut == std::string::npos || cut == 0) cut = room;
    lines.push_back(indent + rest.substr(0, cut));
    // The space broken at is dropped; after a forced cut the next character is kept.
    rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
    indent = "  ";
  }
}

void print_at(Services& s, int row, int colour, const std::string& text) {
  s.set_cursor(row, 2);
  s.set_text_colour(colour);
  s.print_text(text, Ending::NONE);
}

}  // namespace

std::vector<std::string> notice_lines(const std::vector<std::string>& problems) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < problems.size(); ++i) {
    std::vector<std::string> these;
    wrap(problems[i], these);
    // One line is held back for the count, which includes problem i: with 25 one-line problems, 18
    // are shown and then "... and 7 more". The last problem may use that line itself.
    if (lines.size() + these.size() > NOTICE_LINES - 1 && i + 1 < problems.size()) {
      lines.push_back("... and " + std::to_string(problems.size() - i) + " more (on standard error)");
      return lines;
    }
    for (std::string& line : these) {
      if (lines.size() == NOTICE_LINES) return lines;
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

void show_startup_notice(Services& s, const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  s.enter_graphics_screen();
  print_at(s, 2, COLOUR_HEADING, "Vortan found problems as it started:");
  int row = 4;
  // At most 19 lines fill rows 4 to 22, clear of the hint on row 25.
  for (const std::string& line : notice_lines(problems)) print_at(s, row++, COLOUR_TEXT, line);
  print_at(s, 25, COLOUR_HINT, "Press a key for the menu");
  s.drain_keys();
  while (s.read_key().empty()) s.wait_display_refresh();
}

}  // namespace vortan::launcher
