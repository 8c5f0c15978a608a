/*
 * Runs a program in a scratch folder with its own copy of the shipped data, and finds which files
 * differ between two moments. Constructing a PlayerScratch lays out the folders,
 * write_player_files optionally fills the player's, and run returns the exit status with the error
 * text. Trees taken by files_under before and after a run can go to differences.
 */
#include "program_runs.hpp"

#include "player_files/formats.hpp"
#include "tests/support/program_run.hpp"

namespace vortan::reliability {
FileTree files_under(const std::filesystem::path& folder) {
  FileTree files;
  // The directory iterator would throw on a missing folder; here it counts as empty.
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Keys are relative to the folder, so trees of two different folders can be compared.
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), folder).string()] = read_file(entry.path());
  }
  return files;
}

std::vector<std::string> differences(const FileTree& before, const FileTree& after) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    if (found == after.end() || found->second != bytes) names.push_back(name);
  }
  // The first pass found removed and changed files, this one finds added ones, so no name appears
  // twice: {a:1, b:2} against {b:3, c:4} gives a, b, c.
  for (const auto& [name, bytes] : after) {
    if (before.count(name) == 0) names.push_back(name);
  }
  return names;
}

std::string empty_slots() { return player_files::empty_saved_games(); }

PlayerScratch::PlayerScratch() {
  // The folder must exist before run makes it the working directory.
  std::filesystem::create_directories(player());
  std::filesystem::copy(fuzz::shipped_data_directory(), data(), std::filesystem::copy_options::recursive);
}

void PlayerScratch::write_player_files() const {
  scratch_.write("player/LW.CHK", "1\r\n");
  scratch_.write("player/LG.FLG", "4\r\n");
  scratch_.write("player/speed.dat", " 70 \r\n");
  scratch_.write("player/game.dat", "0000\r\n");
  scratch_.write("player/GFX/SM.gfx", empty_slots());
}

Outcome PlayerScratch::run(const char* program, const std::vector<std::string>& words, const std::string& script,
                           const std::filesystem::path& script_path) const {
  const int status = test_support::run_executable(program, scratch_.path(),
                                                  {.arguments = words,
                                                   .script = script,
                                                   .script_path = script_path,
                                                   .data_directory = data(),
                                                   .home = home(),
                                                   .working_directory = player()});
  return {status, test_support::run_errors(scratch_.path())};
}

}  // namespace vortan::reliability
