#include "game/progress/progress_file.hpp"

#include "player_files/formats.hpp"
#include "vortan/file_store.hpp"

namespace vortan::game {

std::string read_progress_flags(Game& g) {
  Services& s = g.services;
  // A missing file would end the program in the middle of an ending and lose
  // the completion; it counts as four unset flags and is created on writing.
  if (!s.file_exists(PROGRESS_FILE)) return UNSET_PROGRESS_FLAGS;
  s.open_for_reading(PROGRESS_FILE, 1);
  std::string flags;
  try {
    flags = player_files::read_progress_flags(s.file_items(1));
  } catch (const ServiceError&) {
    s.close_all_files();
    throw;
  }
  s.close_all_files();
  return flags;
}

void write_progress_flags(Game& g, const std::string& flags) {
  g.services.write_whole_file(PROGRESS_FILE, player_files::lines_of({flags}));
}

void set_progress_flag(std::string& flags, int position) {
  if (position <= static_cast<int>(flags.size())) replace_from(flags, position, "1");
}

std::string update_progress_flag(Game& g, int position) { return update_progress_flags(g, {position}); }

std::string update_progress_flags(Game& g, const std::vector<int>& positions) {
  // Read and written back under the folder's lock: another program's update
  // in between would be lost.
  const FolderLock lock(g.services.file_places().working_directory);
  std::string flags = read_progress_flags(g);
  for (const int position : positions) set_progress_flag(flags, position);
  write_progress_flags(g, flags);
  return flags;
}

}  // namespace vortan::game
