#include "game/core/whole_file.hpp"

namespace vortan::game {
namespace {

constexpr double WRITTEN_FILE = 1;

// Leaves no temporary file behind a failed write; a failure to remove it
// changes nothing the player keeps, so the first failure is the one reported.
void discard(Services& s, std::string_view temporary) {
  try {
    s.close_all_files();
  } catch (const ServiceError&) {}
  try {
    if (s.file_exists(temporary)) s.delete_file(temporary);
  } catch (const ServiceError&) {}
}

}  // namespace

void write_whole_file(Services& s, std::string_view name, std::string_view temporary,
                      const std::vector<std::string>& lines) {
  try {
    s.open_for_writing(temporary, WRITTEN_FILE);
    for (const std::string& line : lines) s.write_line(WRITTEN_FILE, line);
    s.sync_file(WRITTEN_FILE);
    s.close_all_files();
    s.replace_file(temporary, name);
  } catch (const ServiceError&) {
    discard(s, temporary);
    throw;
  }
}

}  // namespace vortan::game
