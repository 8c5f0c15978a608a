// Checking one level: it is loaded with the game's own reader and loader,
// then held against the rules. The checker is a library: a tool, a test or
// an editor gives it a level's text and gets its findings back.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "levelcheck/problems.hpp"

namespace vortan::levels {

// What a check does beyond its rules. By default it proves what it says
// below with the damage of the shots that are sure to hit; asked to, it
// also counts every hit the hazards' shots can make, the travelling ones
// included (sure_walk.hpp): a longer search, for a level made for good.
struct CheckOptions {
  bool count_every_hit = false;
};

struct LevelReport {
  std::vector<Problem> problems;
  bool loaded = false;  // the game's loader took the file
  int states = 0;       // how many states of the player the proof searched
};

// Checks a level given as the text of its file (the game's level format);
// the pictures come from `data_directory` (the folder holding GFX). No
// finding means the level is sound: every card, terminal and the exit can be
// reached alive, and from every state the player can come to, the exit still
// can. Only a missing picture throws (a ServiceError).
LevelReport check_level_text(std::string_view text, const std::filesystem::path& data_directory,
                             const CheckOptions& options = {});
// The same for the level file at `path`; a missing file is a finding.
LevelReport check_level_file(const std::filesystem::path& path, const std::filesystem::path& data_directory,
                             const CheckOptions& options = {});

}  // namespace vortan::levels
