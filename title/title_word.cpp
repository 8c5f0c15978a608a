/*
 * Builds a frame's stroke string: colour, scale and an undrawn move to the start, then the glyphs
 * joined in array order.
 */
#include "title/title_word.hpp"

namespace vortan::title {

std::string title_word_strokes() {
  std::string word;
  for (const TitleGlyph& glyph : TITLE_GLYPHS) word += glyph.strokes;
  return word;
}

std::string frame_strokes(int colour, int scale, int x, int y) {
  return "C" + std::to_string(colour) + " S" + std::to_string(scale) + " BM" + std::to_string(x) + "," +
         std::to_string(y) + title_word_strokes();
}

}  // namespace vortan::title
