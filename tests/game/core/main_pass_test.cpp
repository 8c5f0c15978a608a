// One pass of the main loop: the keys it reads and what each one does.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/main_loop.hpp"
#include "game/core/main_pass.hpp"
#include "tests/game/core/on_empty_level.hpp"

namespace vortan::game::testing {
namespace {

class GameCoreMainPass : public OnEmptyLevel {
 protected:
  using OnEmptyLevel::OnEmptyLevel;

  void pass_with_key(const std::string& key) {
    rig.machine().key_queue.push_back(key);
    run_pass(rig.game());
  }

  std::vector<std::string> band_texts() const {
    std::vector<std::string> texts;
    for (const PrintLine& line : rig.prints()) {
      if (line.row == 1) texts.push_back(line.text);
    }
    return texts;
  }
};

TEST_F(GameCoreMainPass, SpeedKeysChangeTheSpeedByTenAndSayIt) {
  pass_with_key(",");
  EXPECT_EQ(rig.state().speed, 60);
  pass_with_key(".");
  pass_with_key(".");
  EXPECT_EQ(rig.state().speed, 80);
  EXPECT_EQ(band_texts(), (std::vector<std::string>{"Pauseloop 60*100", "Pauseloop 70*100", "Pauseloop 80*100"}));
  EXPECT_EQ(rig.state().message_shown, 1);
  // The message stands in text row 1 in colour 3.
  const PrintLine last = rig.prints().back();
  EXPECT_EQ(last.column, 1);
  EXPECT_EQ(last.colour, 3);
}

// Down to 0 the number keeps its sign blank; below 0 the minus takes its place.
TEST_F(GameCoreMainPass, SpeedGoesThroughZeroToMinusTen) {
  for (int i = 0; i < 8; ++i) pass_with_key(",");
  EXPECT_EQ(rig.state().speed, -10);
  const auto texts = band_texts();
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts[6], "Pauseloop 0*100");
  EXPECT_EQ(texts[7], "Pauseloop-10*100");
}

// A speed of 0 or below leaves out the delay: the pass takes only the time
// of its keyboard read.
TEST_F(GameCoreMainPass, DelayIsSpeedTimesOneHundredUnits) {
  rig.state().speed = 70;
  double start = rig.now();
  run_pass(rig.game());
  EXPECT_NEAR(rig.now() - start, 7000 * DELAY_UNIT_SECONDS, 1e-4);
  // The count is a single-precision product: 0.29 x 100 is 29 (28.9999992
  // in double, one loop fewer).
  rig.state().speed = 0.29f;
  start = rig.now();
  for (int pass = 0; pass < 10; ++pass) run_pass(rig.game());
  EXPECT_NEAR(rig.now() - start, 10 * 29 * DELAY_UNIT_SECONDS, 0.5 * DELAY_UNIT_SECONDS);
  for (float speed : {0.0f, -10.0f}) {
    rig.state().speed = speed;
    start = rig.now();
    run_pass(rig.game());
    EXPECT_LT(rig.now() - start, 1e-4) << speed;
  }
}

TEST_F(GameCoreMainPass, SmallAndCapitalSToggleTheSoundButOnlyCapitalSIsACheatKey) {
  rig.state().sound_on = 1;
  pass_with_key("s");
  EXPECT_EQ(rig.state().sound_on, 0);
  EXPECT_EQ(rig.state().cheat_keys[6], "");
  pass_with_key("S");
  EXPECT_EQ(rig.state().sound_on, 1);
  EXPECT_EQ(rig.state().cheat_keys[6], "S");
  EXPECT_EQ(band_texts(), (std::vector<std::string>{"Sound Off", "Sound On"}));
}

// Turning the sound on plays its two tones at once, though it was off when
// the key came.
TEST_F(GameCoreMainPass, SoundOnPlaysTwoOneTickTones) {
  rig.state().sound_on = 0;
  toggle_sound(rig.game());
  const auto tones = rig.tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].frequency, 200);
  EXPECT_EQ(tones[1].frequency, 600);
  EXPECT_NEAR(tones[0].ticks, 1, 1e-6);
  EXPECT_NEAR(tones[1].ticks, 1, 1e-6);
  // A value other than 0 or 1 is left alone.
  rig.state().sound_on = 2;
  toggle_sound(rig.game());
  EXPECT_EQ(rig.state().sound_on, 2);
  EXPECT_EQ(rig.tones().size(), 2u);
}

// The cheat keys are the single characters from "1" to "Y" in character
// order: digits, the signs 0x3A to 0x40 and capitals.
TEST_F(GameCoreMainPass, FedKeysRunFromOneToCapitalY) {
  for (const std::string key : {"1", "9", ":", "@", "A", "Y"}) {
    pass_with_key(key);
    EXPECT_EQ(rig.state().cheat_keys[6], key);
  }
}

TEST_F(GameCoreMainPass, SmallZCapitalZAndZeroDoNothing) {
  const GameState before = rig.state();
  const auto screen_before = rig.machine().pixels;
  for (const std::string& key : std::vector<std::string>{"z", "Z", "0", std::string("\0=", 2), std::string("\0M", 2)}) {
    pass_with_key(key);
  }
  EXPECT_EQ(rig.state().speed, before.speed);
  EXPECT_EQ(rig.state().sound_on, before.sound_on);
  EXPECT_EQ(rig.state().cheat_keys, before.cheat_keys);
  EXPECT_EQ(rig.state().message_shown, 0);
  EXPECT_TRUE(rig.machine().pixels == screen_before);
  EXPECT_TRUE(rig.prints().empty());
}

TEST_F(GameCoreMainPass, QuitWritesTheSpeedAndEndsTheProgram) {
  for (const std::string key : {"q", "Q"}) {
    rig.state().speed = -10;
    rig.machine().key_queue.push_back(key);
    try {
      run_pass(rig.game());
      ADD_FAILURE() << key << " did not end the program";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(read_file(rig.directory() / "speed.dat"), "-10 \r\n") << key;
    std::filesystem::remove(rig.directory() / "speed.dat");
  }
}

// The capital Q of the cheat code is fed when it continues the code; any
// other Q, and every small q, quits.
TEST_F(GameCoreMainPass, QOfTheCheatCodeIsFedNotQuit) {
  pass_with_key("K");
  pass_with_key("Q");
  EXPECT_EQ(rig.state().cheat_keys[5], "K");
  EXPECT_EQ(rig.state().cheat_keys[6], "Q");
  EXPECT_FALSE(std::filesystem::exists(rig.directory() / "speed.dat"));
  pass_with_key("K");
  EXPECT_THROW(pass_with_key("q"), ProgramEnd);
  rig.state().cheat_keys[6] = "T";
  EXPECT_THROW(pass_with_key("Q"), ProgramEnd);
}

// A held arrow key moves the player one pixel each pass; the arrow's own
// characters in the queue do nothing, and the release code stops it.
TEST_F(GameCoreMainPass, HeldArrowMovesOnePixelAPassUntilReleased) {
  GameState& st = rig.state();
  st.player_x = 100;
  st.player_y = 100;
  st.player_dir = DIR_RIGHT;
  rig.machine().scan_code = SCAN_RIGHT;
  pass_with_key(std::string("\0M", 2));
  run_pass(rig.game());
  EXPECT_EQ(st.player_x, 102);
  rig.machine().scan_code = SCAN_RIGHT + 0x80;
  pass_with_key(std::string("\0M", 2));
  EXPECT_EQ(st.player_x, 102);
  rig.machine().scan_code = SCAN_UP;
  run_pass(rig.game());
  EXPECT_EQ(st.player_y, 99);
  EXPECT_EQ(st.player_dir, DIR_UP);
}

// F2 opens the save dialogue (the script answers it).
class GameCoreMainPassSave : public GameCoreMainPass {
 protected:
  GameCoreMainPassSave()
      : GameCoreMainPass({.script = "at 0.5 type 3{ENTER}\nat 1 type TESTER{ENTER}\nat 100000 quit\n"}) {}
};

TEST_F(GameCoreMainPassSave, FunctionKeyTwoSavesTheGame) {
  std::string slots;
  for (int i = 0; i < 10; ++i) slots += std::to_string(i) + ",\"*Nothing\",0,0\n";
  rig.put_text("GFX/SM.gfx", slots);
  rig.state().level_number = 12;
  pass_with_key(std::string("\0<", 2));
  const std::string saved = read_file(rig.directory() / "GFX" / "SM.gfx");
  EXPECT_NE(saved.find("3,\"TESTER  \",12,100"), std::string::npos) << saved;
}

// "+" shows the held cards and waits for a key (the script's at 2 s).
class GameCoreMainPassHeldCards : public GameCoreMainPass {
 protected:
  GameCoreMainPassHeldCards() : GameCoreMainPass({.script = "at 2 press SPACE\nat 100000 quit\n"}) {}
};

TEST_F(GameCoreMainPassHeldCards, PlusShowsTheHeldCardsUntilAKey) {
  rig.state().card_held[2] = 1;
  pass_with_key("+");
  EXPECT_GE(rig.now(), 2.0);
  const auto texts = band_texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());
}

}  // namespace
}  // namespace vortan::game::testing
