// Writing a player's file so that a kill, a full disk or an I/O error at any
// moment leaves either the old file or the complete new one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vortan/services.hpp"

namespace vortan::game {

// Writes the lines (each with a line end) to `temporary` as file 1, forces
// them to the disk and gives the new file `name` in one step, then forces the
// folder to the disk. On a failure the temporary file is removed when it can
// be, every file is closed and the ServiceError goes on to the caller; `name`
// is as it was.
void write_whole_file(Services& s, std::string_view name, std::string_view temporary,
                      const std::vector<std::string>& lines);

}  // namespace vortan::game
