// The editor on the screen: the level drawn on the 320x200 playfield with the
// game's own pictures, the selection, what is being drawn, the checker's
// marks, and the status line above.
#pragma once

#include <string>
#include <vector>

#include "editor/editor.hpp"
#include "game/core/game_state.hpp"
#include "vortan/services.hpp"

namespace vortan::editor {

// Screen colours of the editor's own marks (the default VGA palette).
inline constexpr int COLOUR_TRACK = 8;      // a cannon's track, a quad's path
inline constexpr int COLOUR_MARK = 12;      // round what the checker found
inline constexpr int COLOUR_DRAWING = 14;   // the line or path being drawn
inline constexpr int COLOUR_SELECTED = 15;  // round the selected object

// A finding of the checker on the map: the record it is about (its index in
// the level's records; -1 for the level as a whole) and what it says.
struct Mark {
  int record = -1;
  std::string text;
};

// The player's picture for a facing (1 up, 2 down, 3 left, 4 right).
game::Sprite player_picture(double dir);

// The pictures' sizes as the editor places them.
PictureSizes picture_sizes(const game::GameState& pictures);

void draw_editor(Services& s, const Editor& e, const game::GameState& pictures, const std::vector<Mark>& marks);

}  // namespace vortan::editor
