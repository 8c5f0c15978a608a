/*
 * Builds key script text from one absolute time followed by relative steps.
 */
#include "tests/support/input_script.hpp"

#include <sstream>

namespace vortan::test_support {

std::string key_presses(const std::string& key, int count, double start) {
  std::ostringstream script;
  script << "at " << start << " press " << key << "\n+0.01 release " << key << "\n";
  // The first press is already written, so the loop adds count - 1 more.
  for (int i = 1; i < count; ++i) script << "+0.01 press " << key << "\n+0.01 release " << key << "\n";
  return script.str();
}

}  // namespace vortan::test_support
