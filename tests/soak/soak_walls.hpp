// Walls and force fields stay whole: no shot of a level's hazards may wear
// away a pixel of a wall line, or open a gap in a field that is on. The
// level's own drawing, made on a screen of its own, is what the running
// game's screen must still show; only the red flash of a death, which the
// game draws over whatever is around the player, and text that a dialog
// prints below the status line are allowed their marks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/game.hpp"

namespace vortan::soak {

class WallWatch {
 public:
  explicit WallWatch(std::filesystem::path data_directory) : data_(std::move(data_directory)) {}
  // Called while the player dies (health below 0, the player still where
  // the death flash was drawn): the flash's square is let off.
  void note_death(const game::GameState& state);
  // Text printed at this text row of the graphics screen (1 is the status
  // line): its band of pixels, and the next row's if the text ran on, is let
  // off.
  void note_text(int row);
  // The first wall or field pixel that is missing from the game's screen,
  // once its level is in play; the level's drawing is made anew whenever the
  // level number changes.
  std::optional<std::string> problem(const game::Game& g);

 private:
  void draw_level(int level, const game::Game& g);
  bool let_off(int x, int y) const;

  std::filesystem::path data_;
  int level_ = -1;
  std::vector<int> walls_;                // pixel indexes of the wall lines
  std::vector<std::vector<int>> fields_;  // by field number - 1: its line's pixels
  std::vector<std::pair<int, int>> flashes_;
  std::vector<bool> text_rows_ = std::vector<bool>(SCREEN_HEIGHT, false);  // by pixel row
};

}  // namespace vortan::soak
