// The faults the fuzz targets found, each as a small readable case.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/checks/fuzz_machine.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"
#include "game/progress/saves.hpp"
#include "headless/script.hpp"
#include "player_files/formats.hpp"

namespace vortan::fuzz {
namespace {

std::string empty_slots() { return player_files::empty_saved_games(); }

// A name read without quotes ("Pa"t") was written back inside quotes, where
// its quote ended the field early: every record after it shifted and the
// saved-games file no longer read.
TEST(FuzzRegressions, SaveKeepsEveryRecordWholeWhenAStoredNameHoldsAQuote) {
  Workspace workspace;
  std::string records = empty_slots();
  records.replace(records.find("5,\"*Nothing\",0,0"), 16, "5,Pa\"t,3,40");
  workspace.write("GFX/SM.gfx", records);
  FuzzBackend backend;
  backend.type(1, "3\nAnn\n");
  Services s(backend, "", FilePlaces{workspace.path(), {}});
  game::Game g{s};
  g.state.sound_on = 0;
  g.state.level_number = 12;
  g.state.health = 57;
  s.enter_graphics_screen();
  game::save_game(g);

  std::string expected = empty_slots();
  expected.replace(expected.find("3,\"*Nothing\",0,0"), 16, "3,\"Ann     \",12,57");
  expected.replace(expected.find("5,\"*Nothing\",0,0"), 16, "5,\"Pa't\",3,40");
  EXPECT_EQ(workspace.read("GFX/SM.gfx"), expected);
  // Slot 9 still reads: ten whole records.
  game::load_saved_game(g, 9);
  EXPECT_EQ(g.state.level_number, 0);
}

struct SpriteListCase {
  const char* name;
  std::string list;
  std::string text;        // the error's message
  std::string names_list;  // where in the list the error points
};

void PrintTo(const SpriteListCase& row, std::ostream* out) { *out << row.name; }

class SpriteListErrors : public ::testing::TestWithParam<SpriteListCase> {};

// An entry too large for its image, or naming no possible picture file,
// stopped the program with a message that did not say which list entry was
// at fault.
TEST_P(SpriteListErrors, NameTheEntryOfTheList) {
  const SpriteListCase& row = GetParam();
  Workspace workspace;
  workspace.write("GFX/GFXLIST.LST", row.list);
  workspace.write("GFX/LUP.GFX", "0,0,1\r\n");
  FuzzBackend backend;
  Services s(backend, "", FilePlaces{workspace.path(), {}});
  game::Game g{s};
  s.enter_graphics_screen();
  try {
    game::load_sprites(g);
    FAIL() << "the list was accepted";
  } catch (const ServiceError& error) {
    EXPECT_EQ(error.text(), row.text);
    EXPECT_NE(error.detail().find(row.names_list), std::string::npos) << error.detail();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SpriteListErrors,
                         ::testing::Values(SpriteListCase{"TooLargeForItsImage", "LUP,10,7\r\nLUP,70,10\r\n",
                                                          "Illegal function call", "GFX\\GFXLIST.LST entry 2, line 2"},
                                           SpriteListCase{"NameLeavesTheFolder", "LUP,10,7\r\n..\\..\\LUP,1,1\r\n",
                                                          "Bad file name", "GFX\\GFXLIST.LST entry 2, line 2"},
                                           SpriteListCase{"PictureMissing", "LUP,10,7\r\nDN1,7,7\r\n", "File not found",
                                                          "GFX\\DN1.GFX (GFX\\GFXLIST.LST entry 2, line 2)"}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Each "+T" line adds to the time of the line before; ten lines of nearly
// 10^9 seconds overflowed the 64-bit count of nanoseconds.
TEST(FuzzRegressions, ManyLateScriptLinesAreRefusedBeforeTheirTimeOverflows) {
  std::string script;
  for (int line = 0; line < 10; ++line) script += "+999999999 press A\n";
  try {
    headless::parse_script(script, "late.script");
    FAIL() << "the script was accepted";
  } catch (const ServiceError& error) {
    EXPECT_EQ(error.text(), "Bad input script");
    EXPECT_NE(error.detail().find("late.script line 2"), std::string::npos) << error.detail();
    EXPECT_NE(error.detail().find("a time is too large"), std::string::npos) << error.detail();
  }
  // Up to the latest time an "at" line may have, the sum is taken.
  const headless::Script taken = headless::parse_script("+999999999 press A\n+1 quit\n", "late.script");
  EXPECT_EQ(taken.events.back().time, 1'000'000'000 * headless::NANOSECONDS_PER_SECOND);
}

// A wall along a column wholly below (or above) the screen took the address
// of its first pixel off the screen before finding it had none to draw; the
// sanitizers stop at that. The screen stays as it was.
TEST(FuzzRegressions, AColumnOffTheScreenDrawsNothing) {
  FuzzBackend backend;
  Services s(backend, "");
  s.enter_graphics_screen();
  s.draw_line(0, 513, 0, 27681, 32);
  s.draw_line(319, 200, 319, 250, 32);
  s.draw_line(5, -40, 5, -3, 32);
  for (const std::uint8_t pixel : s.machine().pixels) ASSERT_EQ(pixel, 0);
  s.draw_line(319, 150, 319, 250, 32);
  EXPECT_EQ(s.read_pixel(319, 199), 32);
  EXPECT_EQ(s.read_pixel(319, 149), 0);
}

}  // namespace
}  // namespace vortan::fuzz
