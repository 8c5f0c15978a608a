// Checking one level file: it is loaded with the game's own reader and
// loader, then held against the rules.
#pragma once

#include <filesystem>
#include <vector>

#include "levelcheck/problems.hpp"

namespace vortan::levels {

struct LevelReport {
  std::vector<Problem> problems;
  bool loaded = false;  // the game's loader took the file
};

// Checks the level file at `path`; the pictures come from `data_directory`
// (the folder holding GFX).
LevelReport check_level_file(const std::filesystem::path& path, const std::filesystem::path& data_directory);

}  // namespace vortan::levels
