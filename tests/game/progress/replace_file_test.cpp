// The services' replacement of a file by a complete new one.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/game_rig.hpp"

namespace vortan::game::testing {
namespace {

namespace fs = std::filesystem;

// Checks that replace_file moves a finished new file over an old one, creates the target if there
// is none, and fails without harm if the new file is missing. Each test puts small files in a
// fresh rig folder, makes one call and reads the folder back.
TEST(ReplaceFile, PutsTheNewFileInTheOldOnesPlaceWhateverTheCase) {
  GameRig rig;
  rig.put("GFX/SM.gfx", "old\r\n");
  rig.put("GFX/SM2.gfx", "new\r\n");
  // Both names differ from the files on disk in case and in the separator, so each has to be
  // matched to an existing spelling.
  rig.services().replace_file("gfx\\sm2.gfx", "gfx\\sm.gfx");
  EXPECT_EQ(read_file(rig.file("GFX/SM.gfx")), "new\r\n");
  EXPECT_FALSE(fs::exists(rig.file("GFX/SM2.gfx")));
  EXPECT_FALSE(fs::exists(rig.file("gfx/sm.gfx"))) << "the existing spelling is kept";
}

TEST(ReplaceFile, GivesTheNameWhenNoFileHasIt) {
  GameRig rig;
  rig.put("game2.dat", "0001\r\n");
  rig.services().replace_file("game2.dat", "game.dat");
  EXPECT_EQ(read_file(rig.file("game.dat")), "0001\r\n");
  EXPECT_FALSE(fs::exists(rig.file("game2.dat")));
}

TEST(ReplaceFile, MissingFileIsNotFoundAndTouchesNothing) {
  GameRig rig;
  rig.put("GFX/SM.gfx", "old\r\n");
  const ServiceError error = failure_of([&] { rig.services().replace_file("GFX\\SM2.gfx", "GFX\\SM.gfx"); });
  EXPECT_EQ(error.text(), ERROR_FILE_NOT_FOUND) << "there is nothing to put in its place";
  // The failure has to come before the old file is removed or emptied.
  EXPECT_EQ(read_file(rig.file("GFX/SM.gfx")), "old\r\n");
}

}  // namespace
}  // namespace vortan::game::testing
