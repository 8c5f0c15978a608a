// Check of the level checker on a level file a player or a pack brings.
#include <string>

#include "fuzz/checks/fuzz_machine.hpp"
#include "fuzz/checks/reader_checks.hpp"
#include "levelcheck/check_level.hpp"

namespace vortan::fuzz {

void check_level_checker(std::string_view bytes) {
  levels::LevelReport report;
  try {
    report = levels::check_level_text(bytes, shipped_data_directory());
  } catch (const ServiceError& error) {
    // Only a missing picture throws, and the shipped ones are all there.
    violation("the checker threw: " + std::string(error.what()));
  }
  if (!report.loaded && report.problems.empty()) violation("a level the game's loader refused has no finding");
  for (const levels::Problem& problem : report.problems) {
    if (problem.message.empty()) violation("a finding says nothing");
    if (problem.record < 0) violation("a finding names record " + std::to_string(problem.record));
  }
  if (report.states < 0) violation("the proof searched " + std::to_string(report.states) + " states");
}

}  // namespace vortan::fuzz
