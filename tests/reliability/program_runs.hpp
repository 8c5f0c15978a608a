// The built programs run as a player runs them, headless, in a scratch
// folder: the player's folder (the game's working directory), a copy of the
// shipped pictures and levels, and for the launcher a home of its own.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz/checks/fuzz_machine.hpp"
#include "tests/support/files.hpp"

namespace vortan::reliability {

struct Outcome {
  int status = -1;     // the exit status, -1 when it did not exit
  std::string errors;  // standard error
};

// Every file under the folder with its bytes, by path relative to it.
using FileTree = std::map<std::string, std::string>;
FileTree files_under(const std::filesystem::path& folder);
// The names whose bytes differ, or that one side lacks.
std::vector<std::string> differences(const FileTree& before, const FileTree& after);

// The scratch folder of one test, and the runs of the built programs in it
// (through tests/support's run_executable).
class PlayerScratch {
 public:
  PlayerScratch();
  std::filesystem::path player() const { return scratch_.path() / "player"; }
  std::filesystem::path data() const { return scratch_.path() / "data"; }
  std::filesystem::path home() const { return scratch_.path() / "home"; }
  std::filesystem::path place(const std::string& name) const { return scratch_.path() / name; }

  // What a player's folder holds before a game: level 1, slot 4, speed 70,
  // unset flags and ten empty slots.
  void write_player_files() const;
  // Runs `program` in the player's folder on `script` (written to
  // script.txt in the scratch folder), or on the script at `script_path`.
  Outcome run(const char* program, const std::vector<std::string>& words, const std::string& script,
              const std::filesystem::path& script_path = {}) const;
  // The game, started by the launcher's token.
  Outcome run_game(const std::string& script) const { return run(VORTAN1_PROGRAM, {"/V7R4TN1GO"}, script); }

 private:
  fuzz::Workspace scratch_;
};

using test_support::read_file;
using test_support::write_file;

// Ten empty slots of the saved-games file.
std::string empty_slots();

}  // namespace vortan::reliability
