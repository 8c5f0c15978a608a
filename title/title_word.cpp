#include "title/title_word.hpp"

namespace vortan::title {

std::string title_word_strokes() {
  std::string word;
  for (const TitleGlyph& glyph : TITLE_GLYPHS) word += glyph.strokes;
  return word;
}

std::string frame_strokes(int colour, int scale, int x, int y) {
  // Appended piece by piece: "C" + std::to_string(...) sets off a false
  // -Wrestrict of GCC 12 at -O3.
  std::string strokes = "C";
  strokes.append(std::to_string(colour)).append(" S").append(std::to_string(scale));
  strokes.append(" BM").append(std::to_string(x)).append(",").append(std::to_string(y));
  return strokes.append(title_word_strokes());
}

}  // namespace vortan::title
