// The page of a level pack in the editor: its names, its levels with the
// checker's word on each, and the keys; the level the cursor is on is
// edited, played, moved or removed from here.
#pragma once

#include <string>
#include <vector>

#include "editor/pack_work.hpp"
#include "vortan/services.hpp"

namespace vortan::editor {

// Rows of the page's level list (1-based grid rows) and how many it shows.
inline constexpr int PACK_PAGE_FIRST_ROW = 8;
inline constexpr int PACK_PAGE_ROWS = 14;

// The checker's word on a level of the page.
enum class Verdict { CHECKING, SOUND, NOT_SOUND };

struct PackPageView {
  std::string file_name;
  std::vector<Verdict> verdicts;  // a level each
  int selected = 0;
  int top = 0;  // the first level shown
  std::string message;
};

// Keeps the level the cursor is on among the rows shown.
void follow_selection(PackPageView& view, int count);
void draw_pack_page(Services& s, const PackWork& work, const PackPageView& view);
// The level whose row holds the screen pixel (x, y), or -1.
int pack_page_level_at(const PackPageView& view, int count, int x, int y);

}  // namespace vortan::editor
