// Every seed of the fuzz targets and every input that once made one fail,
// run through the same checks: in the ordinary build and, in CI, under the
// sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/checks/fuzz_machine.hpp"
#include "fuzz/checks/reader_checks.hpp"

namespace vortan::fuzz {
namespace {

// The name does double duty as folder name and test name suffix, so it has to be unique and hold
// only letters, digits and underscores. A check reports a broken promise by throwing; returning
// normally is a pass.
struct Target {
  const char* name;  // the folder under fuzz/corpus and fuzz/regressions
  void (*check)(std::string_view);
};

// A new row needs at least one file in its corpus or regressions folder, or its test fails.
const Target TARGETS[] = {
    {"read_items", check_read_items}, {"sprites", check_sprites},           {"level", check_level},
    {"saved_game", check_saved_game}, {"start_files", check_start_files},   {"progress_file", check_progress_file},
    {"script", check_script},         {"settings", check_settings},         {"level_checker", check_level_checker},
    {"pack_file", check_pack_file},   {"editor_level", check_editor_level}, {"recording", check_recording},
};

void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

// Binary mode keeps every CR LF as stored, since the checks count lines in these bytes. An empty
// file gives an empty string.
std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return std::move(bytes).str();
}

std::vector<std::filesystem::path> inputs_of(const std::string& target) {
  std::vector<std::filesystem::path> inputs;
  for (const char* kind : {"corpus", "regressions"}) {
    const std::filesystem::path folder = std::filesystem::path(VORTAN_FUZZ_DIR) / kind / target;
    // Either folder may be missing, for example when a target has no regressions yet.
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) inputs.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes every run replay the inputs in the same order.
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryKeptInputKeepsTheReadersPromise) {
  const Target& target = GetParam();
  const auto inputs = inputs_of(target.name);
  // Without this, a mistyped folder name would leave the loop nothing to do and the test would
  // pass.
  ASSERT_FALSE(inputs.empty()) << "no seeds for " << target.name;
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.string());
    // Catching inside the loop lets the remaining inputs run after one fails, and the trace above
    // still names the input.
    try {
      target.check(bytes_of(input));
    } catch (const Violation& broken) {
      ADD_FAILURE() << broken.what();
    } catch (const std::exception& escaped) {
      ADD_FAILURE() << "an exception left the reader: " << escaped.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(TARGETS),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// The checks themselves catch what they are there for.
TEST(CorpusReplay, ChecksRefuseABrokenPromise) {
  const ServiceError nameless("Input past end of file", "somewhere");
  EXPECT_THROW(expect_names_file(nameless, "levels\\level1", "1,2\r\n"), Violation);
  const ServiceError far_line("Input past end of file", "levels\\level1 line 9");
  EXPECT_THROW(expect_names_file(far_line, "levels\\level1", "1,2\r\n"), Violation);
  const ServiceError good("Input past end of file", "LEVELS\\LEVEL1 line 2");
  EXPECT_NO_THROW(expect_names_file(good, "levels\\level1", "1,2\r\n"));
}

}  // namespace
}  // namespace vortan::fuzz
