// The desktop's corners of the player's files, in the built programs: what is
// not a plain file, a recording that cannot be written, a player's file too
// large to record.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "game/core/program_entry.hpp"
#include "player_files/formats.hpp"
#include "player_files/player_files.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::player_files::testing {
namespace {

using test_support::ProgramRun;
using test_support::run_errors;
using test_support::run_executable;

// A pipe in the place of each of the game's files stops the game at once with
// the file's name; it never waits for a writer.
TEST(Corners, APipeInPlaceOfAFileIsRefusedNamingIt) {
  for (const char* name : {"speed.dat", "LW.CHK", "GFX/SM.gfx"}) {
    TemporaryFolder scratch;
    const auto folder = scratch.path();
    make_first_run_files(folder);
    write_player_file(folder, START_LEVEL_FILE, name == std::string("GFX/SM.gfx") ? "-1\r\n" : "1\r\n");
    write_player_file(folder, SAVED_GAME_CHOICE_FILE, "0\r\n");
    std::filesystem::remove(folder / name);
    ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
    const int status = run_executable(VORTAN1_PROGRAM, folder,
                                      {.arguments = {std::string(game::START_TOKEN)}, .script = "at 1 quit\n"});
    EXPECT_EQ(status, 1) << name;
    EXPECT_NE(run_errors(folder).find("Path/File access error"), std::string::npos) << name << run_errors(folder);
    EXPECT_NE(run_errors(folder).find(std::filesystem::path(name).filename().string() + " is not a plain file"),
              std::string::npos)
        << name << ": " << run_errors(folder);
  }
}

// A full disk under the recording: the run fails, saying why, and leaves no
// recording the replay would refuse.
TEST(Corners, ARecordingThatCannotBeWrittenFailsTheRun) {
  TemporaryFolder scratch;
  const int status = run_executable(
      VORTAN_PROGRAM, scratch.path(),
      {.arguments = {"--skip-intro", "--record", "/dev/full"}, .script = "at 1 quit\n", .home = scratch.path()});
  EXPECT_EQ(status, 1);
  EXPECT_NE(run_errors(scratch.path()).find("No space left on device: the recording /dev/full could not be written"),
            std::string::npos)
      << run_errors(scratch.path());
}

// A player's file beyond the bound of every reader is refused before the
// recording copies it.
TEST(Corners, APlayersFileTooLargeIsNotRecorded) {
  TemporaryFolder scratch;
  const auto player = scratch.path() / ".local" / "share" / "vortan";
  make_first_run_files(player);
  write_player_file(player, SAVED_GAMES_FILE, empty_saved_games() + std::string(2 << 20, ' '));
  const auto recording = scratch.path() / "run.rec";
  const int status = run_executable(
      VORTAN_PROGRAM, scratch.path(),
      {.arguments = {"--skip-intro", "--record", recording.string()}, .script = "at 1 quit\n", .home = scratch.path()});
  EXPECT_EQ(status, 1);
  EXPECT_NE(run_errors(scratch.path()).find("File too large"), std::string::npos) << run_errors(scratch.path());
  EXPECT_LT(std::filesystem::exists(recording) ? std::filesystem::file_size(recording) : 0, 1u << 20);
}

}  // namespace
}  // namespace vortan::player_files::testing
