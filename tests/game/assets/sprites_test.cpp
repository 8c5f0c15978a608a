// The sprite list and pictures: load_sprites, and the shipped pictures keep
// the sizes and colours the rest of the game relies on.
#include <gtest/gtest.h>

#include <set>

#include "game/assets/sprite_table.hpp"
#include "game/assets/sprites.hpp"
#include "tests/game/game_rig.hpp"

namespace vortan::game::testing {
namespace {

class GameCoreSprites : public ::testing::Test {
 protected:
  GameCoreSprites() { rig.services().enter_graphics_screen(); }

  const SpriteImage& image(Sprite s) { return rig.state().sprite(s); }
  int image_pixel(Sprite s, int x, int y) {
    const SpriteImage& i = image(s);
    return i.pixels[static_cast<std::size_t>(y * i.width + x)];
  }
  // A picture file of one point a line: "x,y,colour".
  void write_picture(const std::string& name, const std::string& points) {
    rig.put_text("GFX/" + name + ".GFX", points);
  }

  GameRig rig{{.shipped_data = true}};
};

struct Extent {
  Sprite sprite;
  int width, height;
};

// The sizes the movement, erasing and firing steps of the game assume.
constexpr Extent SHIPPED_EXTENTS[] = {
    {Sprite::LUP, 11, 8},  {Sprite::LDN, 11, 8}, {Sprite::LLT, 8, 11}, {Sprite::LRT, 8, 11}, {Sprite::UP1, 8, 8},
    {Sprite::DN1, 8, 8},   {Sprite::LT1, 8, 8},  {Sprite::RT1, 8, 8},  {Sprite::UP2, 8, 8},  {Sprite::DN2, 8, 8},
    {Sprite::LT2, 8, 8},   {Sprite::RT2, 8, 8},  {Sprite::MC, 4, 4},   {Sprite::CBI1, 4, 8}, {Sprite::CB, 6, 6},
    {Sprite::LASER, 5, 1}, {Sprite::LV, 1, 5},   {Sprite::PASS, 6, 6}, {Sprite::DIE, 8, 8},
};

TEST_F(GameCoreSprites, ShippedPicturesHaveTheirExtentsWithinCapacity) {
  load_sprites(rig.game());
  for (const Extent& e : SHIPPED_EXTENTS) {
    EXPECT_EQ(image(e.sprite).width, e.width) << static_cast<int>(e.sprite);
    EXPECT_EQ(image(e.sprite).height, e.height) << static_cast<int>(e.sprite);
  }
  for (const auto& entry : SPRITE_TABLE) {
    const SpriteImage& i = image(entry.sprite);
    EXPECT_GT(i.width * i.height, 0) << entry.name;
    EXPECT_LE(i.width * i.height, entry.capacity) << entry.name;
  }
  // The quad cannon's picture fits its 6x6 erase box.
  EXPECT_LE(image(Sprite::QUAD).width, 6);
  EXPECT_LE(image(Sprite::QUAD).height, 6);
  // The screen is left cleared.
  EXPECT_EQ(rig.count_lit(0, 0, 319, 199), 0);
}

// The screen is the map: a picture must not block, hurt, open a terminal or
// leave the level unless that is what it is for.
TEST_F(GameCoreSprites, ShippedPicturesKeepTheMeaningfulColoursToTheirOwners) {
  load_sprites(rig.game());
  for (const auto& entry : SPRITE_TABLE) {
    const std::vector<std::uint8_t>& pixels = image(entry.sprite).pixels;
    const std::set<int> colours(pixels.begin(), pixels.end());
    for (int blocked : {COLOUR_WALL, COLOUR_GUARD_BOX, COLOUR_FORCE_FIELD}) {
      EXPECT_FALSE(colours.count(blocked)) << entry.name << " holds " << blocked;
    }
    const bool terminal = entry.sprite == Sprite::MC || entry.sprite == Sprite::CBI1;
    EXPECT_EQ(colours.count(COLOUR_TERMINAL) == 1, terminal) << entry.name;
    EXPECT_EQ(colours.count(COLOUR_EXIT) == 1, entry.sprite == Sprite::PASS) << entry.name;
  }
  // The player cannot walk into a terminal or the exit without meeting its
  // colour: every row and column of their pictures holds it.
  for (const auto& [s, colour] : {std::pair{Sprite::MC, COLOUR_TERMINAL}, std::pair{Sprite::CBI1, COLOUR_TERMINAL},
                                  std::pair{Sprite::PASS, COLOUR_EXIT}}) {
    const SpriteImage& i = image(s);
    for (int y = 0; y < i.height; ++y) {
      bool met = false;
      for (int x = 0; x < i.width; ++x) met = met || image_pixel(s, x, y) == colour;
      EXPECT_TRUE(met) << static_cast<int>(s) << " row " << y;
    }
    for (int x = 0; x < i.width; ++x) {
      bool met = false;
      for (int y = 0; y < i.height; ++y) met = met || image_pixel(s, x, y) == colour;
      EXPECT_TRUE(met) << static_cast<int>(s) << " column " << x;
    }
  }
  // Shots and the quad cannon are red-ish (4 or 12).
  for (Sprite s : {Sprite::LASER, Sprite::LV}) {
    for (std::uint8_t c : image(s).pixels) EXPECT_TRUE(c == 4 || c == 12) << static_cast<int>(c);
  }
  EXPECT_TRUE(image_pixel(Sprite::QUAD, 2, 0) == 4 || image_pixel(Sprite::QUAD, 2, 0) == 12);
  // The first pixel ahead of a new shot lies inside the cannon picture for a
  // cannon pointing down, left or right; it is black so the shot flies.
  EXPECT_EQ(image_pixel(Sprite::LDN, 5, 7), 0);
  EXPECT_EQ(image_pixel(Sprite::LLT, 0, 5), 0);
  EXPECT_EQ(image_pixel(Sprite::LRT, 7, 5), 0);
  // The two walking frames of each facing differ, and so do the facings.
  EXPECT_NE(image(Sprite::UP1).pixels, image(Sprite::UP2).pixels);
  EXPECT_NE(image(Sprite::DN1).pixels, image(Sprite::DN2).pixels);
  EXPECT_NE(image(Sprite::LT1).pixels, image(Sprite::LT2).pixels);
  EXPECT_NE(image(Sprite::RT1).pixels, image(Sprite::RT2).pixels);
  EXPECT_NE(image(Sprite::UP1).pixels, image(Sprite::DN1).pixels);
  EXPECT_NE(image(Sprite::LT1).pixels, image(Sprite::RT1).pixels);
}

TEST_F(GameCoreSprites, ListEndedEarlyByAnEmptyNameLeavesTheRestEmpty) {
  rig.put_text("GFX/GFXLIST.LST", "CB,5,5\nMC,3,3\n,0,0\nLUP,10,7\n");
  write_picture("CB", "0,0,14\n5,5,15\n");
  write_picture("MC", "1,1,5\n");
  load_sprites(rig.game());
  EXPECT_EQ(image(Sprite::CB).width, 6);
  EXPECT_EQ(image_pixel(Sprite::CB, 0, 0), 14);
  EXPECT_EQ(image_pixel(Sprite::CB, 5, 5), 15);
  EXPECT_EQ(image_pixel(Sprite::CB, 1, 0), 0);
  EXPECT_EQ(image_pixel(Sprite::MC, 1, 1), 5);
  EXPECT_EQ(image(Sprite::LUP).width, 0);
  EXPECT_TRUE(image(Sprite::LUP).pixels.empty());
}

// Only 22 entries are read; a 23rd (here one whose picture does not exist)
// is never opened.
TEST_F(GameCoreSprites, AtMostTwentyTwoEntriesAreRead) {
  std::string list;
  for (int i = 0; i < 22; ++i) list += "LV,0,4\n";
  list += "NOSUCH,0,0\n";
  rig.put_text("GFX/GFXLIST.LST", list);
  write_picture("LV", "0,0,12\n0,4,4\n");
  EXPECT_NO_THROW(load_sprites(rig.game()));
  EXPECT_EQ(image_pixel(Sprite::LV, 0, 4), 4);
}

// Names are compared with their case: "lup" is drawn and dropped. Points
// beyond the 26x26 wipe stay on the screen and end up in a later, larger
// capture; points inside it do not.
TEST_F(GameCoreSprites, UnknownNamesAreDroppedAndPointsBeyondTheWipeRemain) {
  rig.put_text("GFX/GFXLIST.LST", "lup,0,0\nRest,0,0\nDIE,26,2\n,0,0\n");
  write_picture("lup", "1,1,9\n");
  write_picture("Rest", "26,2,7\n2,2,6\n");
  write_picture("DIE", "0,0,15\n");
  load_sprites(rig.game());
  EXPECT_EQ(image(Sprite::LUP).width, 0);
  const SpriteImage& die = image(Sprite::DIE);
  ASSERT_EQ(die.width, 27);
  ASSERT_EQ(die.height, 3);
  EXPECT_EQ(image_pixel(Sprite::DIE, 0, 0), 15);
  EXPECT_EQ(image_pixel(Sprite::DIE, 1, 1), 0);
  EXPECT_EQ(image_pixel(Sprite::DIE, 2, 2), 0);
  EXPECT_EQ(image_pixel(Sprite::DIE, 26, 2), 7);
  EXPECT_EQ(rig.count_lit(0, 0, 319, 199), 0);
}

// (0, 0)-(7, 7) fills a player image's 64 pixels exactly; (0, 0)-(8, 7) is
// 72 and stops the program.
TEST_F(GameCoreSprites, CaptureOverCapacityIsAnIllegalFunctionCall) {
  rig.put_text("GFX/GFXLIST.LST", "UP1,7,7\nDN1,8,7\n,0,0\n");
  write_picture("UP1", "7,7,10\n");
  write_picture("DN1", "");
  const ServiceError error = failure_of([&] { load_sprites(rig.game()); });
  EXPECT_EQ(error.text(), ERROR_ILLEGAL_CALL) << "a 9x8 capture fitted 64 pixels";
  EXPECT_EQ(image(Sprite::UP1).width * image(Sprite::UP1).height, 64);
  EXPECT_EQ(image_pixel(Sprite::UP1, 7, 7), 10);
}

// Colour 0 inside the rectangle is part of the picture: drawn in COPY mode
// it blacks out the screen under it.
TEST_F(GameCoreSprites, ColourZeroPointsArePartOfThePicture) {
  rig.put_text("GFX/GFXLIST.LST", "CB,1,0\n,0,0\n");
  write_picture("CB", "0,0,0\n1,0,14\n");
  load_sprites(rig.game());
  rig.services().fill_box(100, 100, 110, 110, 9);
  rig.services().draw_image(100, 100, image(Sprite::CB), DrawMode::COPY);
  EXPECT_EQ(rig.pixel(100, 100), 0);
  EXPECT_EQ(rig.pixel(101, 100), 14);
}

// A list that ends without 22 entries or an empty name runs past its end.
TEST_F(GameCoreSprites, ListWithoutEndIsInputPastEndOfFile) {
  rig.put_text("GFX/GFXLIST.LST", "LV,0,4\n");
  write_picture("LV", "0,0,12\n");
  const ServiceError error = failure_of([&] { load_sprites(rig.game()); });
  EXPECT_EQ(error.text(), ERROR_PAST_END) << "read past the end of the list";
}

}  // namespace
}  // namespace vortan::game::testing
