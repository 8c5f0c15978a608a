// The level editor as a program on the services: `vortan --edit [FILE]`.
#pragma once

#include <filesystem>

#include "vortan/services.hpp"

namespace vortan::editor {

// What was not saved when the window closed is kept in FILE.unsaved.
inline constexpr const char* UNSAVED_SUFFIX = ".unsaved";

// Edits the level file at `path` (a new level when it does not exist) until
// Esc or the window closes. Returns the exit status (run_program's).
int run_editor(Services& services, const std::filesystem::path& path);

}  // namespace vortan::editor
