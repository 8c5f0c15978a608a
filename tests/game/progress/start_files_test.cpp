// The start files: "LW.CHK", "LG.FLG" and "speed.dat".
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/progress/start_files.hpp"
#include "tests/game/game_rig.hpp"

namespace vortan::game::testing {
namespace {

// Runs read_start_files once per table row and checks either the state it leaves or the text of
// the ServiceError it throws. Each row names the build and the contents of up to three start
// files, which the test writes into a rig beside this saved-games table and four level files. A
// level number in LW.CHK starts that level at health 100, while -1 turns to LG.FLG for a slot of
// this table. Slot 4 is the one filled slot, so resuming it gives level 17 and health 63.
const std::string SAVES =
    "0,\"*Nothing\",0,0\r\n1,\"*Nothing\",0,0\r\n2,\"*Nothing\",0,0\r\n3,\"*Nothing\",0,0\r\n"
    "4,\"Max     \",17,63\r\n5,\"*Nothing\",0,0\r\n6,\"*Nothing\",0,0\r\n7,\"*Nothing\",0,0\r\n"
    "8,\"*Nothing\",0,0\r\n9,\"*Nothing\",0,0\r\n";

struct StartCase {
  std::string label;
  Build build;
  // Absent and empty are different cases: without LW.CHK the main build fails with NOT_FOUND, with
  // an empty one it fails with PAST_END.
  std::optional<std::string> level_file, slot_file, speed_file;  // absent: no such file
  // Compared exactly, which works because the expected values fit a float without rounding. Floats
  // near 2^28 lie 32 apart, so 268435488 is the first one past the limit of 268435456.
  float level, health, speed;
  std::string error;  // the failure's text, or empty
};

class StartFiles : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartFiles, SetLevelHealthAndSpeed) {
  const StartCase& c = GetParam();
  GameRig rig({.build = c.build});
  // Written for every row, so a failing resume comes from the slot or its level and not from a
  // missing table.
  rig.put("GFX/SM.gfx", SAVES);
  rig.put_levels({5, 7, 17, 32});  // the levels the rows start at; no others exist
  if (c.level_file) rig.put("LW.CHK", *c.level_file);
  if (c.slot_file) rig.put("LG.FLG", *c.slot_file);
  if (c.speed_file) rig.put("speed.dat", *c.speed_file);
  try {
    read_start_files(rig.game());
    // Reached only when nothing was thrown, so a row that expects an error fails here.
    EXPECT_EQ(c.error, "") << "no failure";
  } catch (const ServiceError& error) {
    EXPECT_EQ(error.text(), c.error);
    // The state after a failure is not checked; the zeros in the error rows only fill the fields.
    return;
  }
  EXPECT_EQ(rig.state().level_number, c.level);
  EXPECT_EQ(rig.state().health, c.health);
  EXPECT_EQ(rig.state().speed, c.speed);
}

const std::string NOT_FOUND(ERROR_FILE_NOT_FOUND);
const std::string PAST_END(ERROR_PAST_END);
constexpr Build MAIN = Build::MAIN;
constexpr Build SECOND = Build::SECOND;

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores. The SECOND rows expect level 0, health 100 and speed 70 whether the files are
// absent or hold -1, 4 and 20.
INSTANTIATE_TEST_SUITE_P(
    Files, StartFiles,
    ::testing::Values(
        StartCase{"Level5", MAIN, "5\r\n", std::nullopt, " 70 \r\n", 5, 100, 70, ""},
        StartCase{"Practice1", MAIN, " 32 \r\n", std::nullopt, " 70 \r\n", 32, 100, 70, ""},
        StartCase{"SlotNotOpenedForALevel", MAIN, "7\r\n", "oops\r\n", " 50 \r\n", 7, 100, 50, ""},
        StartCase{"ResumeSlot4", MAIN, "-1\r\n", "4\r\n", " 70 \r\n", 17, 63, 70, ""},
        // The loop over the slots reads slots 0 to 4 for 4.7; a
        // rounding would resume slot 5.
        StartCase{"SlotFractionReadsTheSlotBelow", MAIN, "-1\r\n", "4.7\r\n", " 70 \r\n", 17, 63, 70, ""},
        StartCase{"SlotBelowZero", MAIN, "-1\r\n", "-0.5\r\n", " 70 \r\n", 0, 0, 0,
                  "The saved-game slot -.5 is not one of 0 to 9"},
        StartCase{"SlotTen", MAIN, "-1\r\n", "10\r\n", " 70 \r\n", 0, 0, 0,
                  "The saved-game slot 10 is not one of 0 to 9"},
        // The keys reach 2^28 and no further; beyond it a speed
        // would make each pass wait for days. Below 0 the waits are
        // instantaneous; above 5000 a pass lasts more than a second.
        StartCase{"SpeedAtTheKeysReach", MAIN, "5\r\n", std::nullopt, "-268435456\r\n", 5, 100, -268435456.0f, ""},
        StartCase{"SpeedAtTheSlowestPlayed", MAIN, "5\r\n", std::nullopt, "5000\r\n", 5, 100, 5000, ""},
        StartCase{"SpeedSlowerThanPlayed", MAIN, "5\r\n", std::nullopt, "5000.5\r\n", 0, 0, 0,
                  "The speed 5000.5 is slower than the game plays (a pass of more than 1 s)"},
        StartCase{"SpeedAMillion", MAIN, "5\r\n", std::nullopt, "1000000\r\n", 0, 0, 0,
                  "The speed 1000000 is slower than the game plays (a pass of more than 1 s)"},
        StartCase{"SpeedBeyondTheKeysReach", MAIN, "5\r\n", std::nullopt, "268435488\r\n", 0, 0, 0,
                  "The speed 268435488 is beyond what the , and . keys reach"},
        StartCase{"SpeedHuge", MAIN, "5\r\n", std::nullopt, "1e30\r\n", 0, 0, 0,
                  "The speed 1000000015047466219876688855040 is beyond what the , and . keys reach"},
        StartCase{"NegativeSpeed", MAIN, "5\r\n", std::nullopt, "-10 \r\n", 5, 100, -10, ""},
        StartCase{"MissingLevelFile", MAIN, std::nullopt, "4\r\n", " 70 \r\n", 0, 0, 0, NOT_FOUND},
        StartCase{"MissingSlotFile", MAIN, "-1\r\n", std::nullopt, " 70 \r\n", 0, 0, 0, NOT_FOUND},
        StartCase{"MissingSpeedFile", MAIN, "5\r\n", std::nullopt, std::nullopt, 0, 0, 0, NOT_FOUND},
        StartCase{"LevelWithoutAFile", MAIN, "1e30\r\n", std::nullopt, " 70 \r\n", 0, 0, 0, NOT_FOUND},
        StartCase{"SavedLevelWithoutAFile", MAIN, "-1\r\n", "2\r\n", " 70 \r\n", 0, 0, 0, NOT_FOUND},
        StartCase{"EmptyLevelFile", MAIN, "", std::nullopt, " 70 \r\n", 0, 0, 0, PAST_END},
        StartCase{"SecondBuildReadsNeither", SECOND, std::nullopt, std::nullopt, std::nullopt, 0, 100, 70, ""},
        StartCase{"SecondBuildNeverResumes", SECOND, "-1\r\n", "4\r\n", " 20 \r\n", 0, 100, 70, ""}),
    [](const auto& test_info) { return test_info.param.label; });

}  // namespace
}  // namespace vortan::game::testing
