// The built game run as a player runs it, for the game's end-to-end tests: a
// scratch folder laid out as a player's (the start files, the levels and the
// program's output side by side) and runs of a program in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/game_rig.hpp"
#include "tests/support/program_run.hpp"

namespace vortan::game::testing {

class PlayerFolder {
 public:
  const std::filesystem::path& directory() const { return folder_.path(); }
  std::filesystem::path file(const std::string& relative) const { return folder_.path() / relative; }
  // Writes `bytes` exactly as given.
  void put(const std::string& relative, const std::string& bytes) const { write_file(file(relative), bytes); }
  // The bytes of a file of the folder.
  std::string read(const std::string& relative) const { return read_file(file(relative)); }
  // Copies fixtures/levels/<fixture> to levels/level<number>.
  void install_level(const std::string& fixture, int number) const;

  // Runs `program` here with `script`, the print log (prints.log), the tone
  // log (tones.log) and the shipped data, and the command line, clock and
  // the rest of `run` (no arguments: the start token). Its exit status.
  int run(const std::filesystem::path& program, const std::string& script, test_support::ProgramRun run = {}) const;

  // What the last run printed and played.
  std::vector<PrintLine> prints() const;
  std::vector<ToneLine> tones() const;
  bool printed(const std::string& text) const;

 private:
  TemporaryFolder folder_{"vortan-game-run"};
};

}  // namespace vortan::game::testing
