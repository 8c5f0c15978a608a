// `vortan`: the options and settings, the player's directory, the window,
// recording or replay, and the session.
#pragma once

#include <string>
#include <vector>

namespace vortan::launcher {

// The whole program for the words after its name. Returns the exit status:
// 0, 1 after a failure it reported, 2 for a bad command line.
int launcher_main(const std::vector<std::string>& words);

}  // namespace vortan::launcher
