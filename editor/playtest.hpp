// Playing the level being edited: the game itself on fresh services over the
// same backend, in a folder of its own, from the start or from a spot the
// player picked; what happened is told back to the editor.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "editor/level_model.hpp"
#include "vortan/backend.hpp"

namespace vortan::editor {

struct PlayOutcome {
  int hits = 0;    // passes in which the player lost health
  int deaths = 0;  // lives lost
  double seconds = 0;
  bool reached_exit = false;
  bool window_closed = false;
  std::string failure;  // the game's message when it stopped on an error
};

// Plays `level` as the game's level 1. The game ends as it always does (Q,
// the window closed, the last life lost), or at the exit: Enter answers its
// code (a level played from the editor has no intro and so no code).
PlayOutcome play_level(Backend& backend, const std::filesystem::path& data_directory, const Level& level,
                       std::optional<Point> from);

// "Exit reached in 12.4 s, 3 hits, 1 death" and the like.
std::string outcome_text(const PlayOutcome& outcome);

}  // namespace vortan::editor
