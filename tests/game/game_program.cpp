/*
 * Runs a program in the player's folder with its logs under fixed names, which the print and tone
 * readers then look for in that folder, so they have something to read only after a run.
 */
#include "tests/game/game_program.hpp"

namespace vortan::game::testing {

void PlayerFolder::install_level(const std::string& fixture, int number) const {
  copy_level_fixture(fixture, directory(), number);
}

int PlayerFolder::run(const std::filesystem::path& program, const std::string& script,
                      test_support::ProgramRun run) const {
  // An empty list gets the token, so a test of a refused start must pass some other argument, such
  // as "/NOTOKEN".
  if (run.arguments.empty()) run.arguments = {"/V7R4TN1GO"};
  run.script = script;
  run.print_log = "prints.log";
  run.tone_log = "tones.log";
  run.data_directory = shipped_data_directory();
  return test_support::run_executable(program, directory(), run);
}

std::vector<PrintLine> PlayerFolder::prints() const { return test_support::read_print_log(file("prints.log")); }

std::vector<ToneLine> PlayerFolder::tones() const { return test_support::read_tone_log(file("tones.log")); }

bool PlayerFolder::printed(const std::string& text) const { return test_support::was_printed(prints(), text); }

}  // namespace vortan::game::testing
