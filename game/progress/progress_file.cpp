#include "game/progress/progress_file.hpp"

#include "game/core/whole_file.hpp"

namespace vortan::game {

std::string read_progress_flags(Game& g) {
  Services& s = g.services;
  // A missing file would end the program in the middle of an ending and lose
  // the completion; it counts as four unset flags and is created on writing.
  if (!s.file_exists(PROGRESS_FILE)) return UNSET_PROGRESS_FLAGS;
  std::string flags;
  s.open_for_reading(PROGRESS_FILE, 1);
  s.read_items(1, flags);
  s.close_all_files();
  return flags;
}

void write_progress_flags(Game& g, const std::string& flags) {
  write_whole_file(g.services, PROGRESS_FILE, PROGRESS_FILE_TEMPORARY, {flags});
}

void set_progress_flag(std::string& flags, int position) {
  if (position <= static_cast<int>(flags.size())) replace_from(flags, position, "1");
}

std::string update_progress_flag(Game& g, int position) {
  std::string flags = read_progress_flags(g);
  set_progress_flag(flags, position);
  write_progress_flags(g, flags);
  return flags;
}

}  // namespace vortan::game
