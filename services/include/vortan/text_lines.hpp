// The lines of a text file read whole, for the readers of the programs' own
// files (the settings, recordings, input scripts).
#pragma once

#include <string_view>
#include <vector>

namespace vortan {

struct TextLine {
  std::string_view text;  // without its "\n" (a "\r" before it is kept)
  int number = 0;         // from 1
};

// Each line of `text`; a last line without "\n" counts, an empty text has
// none.
inline std::vector<TextLine> text_lines(std::string_view text) {
  std::vector<TextLine> lines;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back({text.substr(0, end), ++number});
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

}  // namespace vortan
