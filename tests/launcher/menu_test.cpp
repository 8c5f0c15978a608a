// The menu: what the progress flags unlock, as the player sees it; moving the
// cursor; and what a choice writes for the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "launcher/menu_model.hpp"
#include "launcher/menu_screen.hpp"
#include "launcher_rig.hpp"

namespace vortan::launcher::testing {
namespace {

// A session that shows the menu and ends there (the script runs out).
std::vector<Print> menu_prints(const PlayerHome& home, const std::string& script = "at 0.5 quit\n") {
  PrintKeepingBackend backend(headless_backend(home.scratch.path(), script));
  SessionOptions options;
  options.skip_intro = true;
  EXPECT_EQ(run_session(backend, home.places(), options), 0);
  return backend.prints;
}

// The colour of the last print of a label, or -1.
int label_colour(const std::vector<Print>& prints, std::string_view label) {
  const Print* print = last_print(prints, label);
  return print == nullptr ? -1 : print->colour;
}

struct UnlockCase {
  std::optional<std::string> flags;  // the text of "game.dat"; nothing: no file
  bool unbeatable, practice_2, practice_3;
};

void PrintTo(const UnlockCase& c, std::ostream* out) {
  *out << "game.dat " << (c.flags ? "\"" + *c.flags + "\"" : "missing");
}

class Unlocks : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(Unlocks, LockedEntriesAreGreyAndTheRestCanBeChosen) {
  const UnlockCase& c = GetParam();
  PlayerHome home;
  if (c.flags) {
    home.put("game.dat", *c.flags + "\r\n");
  } else {
    std::filesystem::remove(home.directory / "game.dat");
  }

  EXPECT_EQ(unlocks_of_flags(c.flags.value_or("")), (launcher::Unlocks{c.unbeatable, c.practice_2, c.practice_3}));

  const std::vector<Print> prints = menu_prints(home);
  auto shown_open = [&](std::string_view label) { return label_colour(prints, label) != COLOUR_LOCKED; };
  ASSERT_NE(last_print(prints, "The Unbeatable Level"), nullptr);
  EXPECT_EQ(shown_open("The Unbeatable Level"), c.unbeatable);
  EXPECT_EQ(shown_open("Practice level 2"), c.practice_2);
  EXPECT_EQ(shown_open("Practice level 3"), c.practice_3);
  EXPECT_TRUE(shown_open("Practice level 1"));
  EXPECT_TRUE(shown_open("New game"));
  EXPECT_TRUE(shown_open("Instructions"));
  EXPECT_TRUE(shown_open("Quit"));
  // No saved game in the ten empty slots: nothing to continue.
  EXPECT_EQ(label_colour(prints, "Continue a saved game"), COLOUR_LOCKED);
}

INSTANTIATE_TEST_SUITE_P(
    ProgressFlags, Unlocks,
    ::testing::Values(UnlockCase{"0000", false, false, false}, UnlockCase{std::nullopt, false, false, false},
                      // Practice level 1 done sets flags 1 and 2; either alone is not enough.
                      UnlockCase{"1100", false, true, false}, UnlockCase{"1000", false, false, false},
                      UnlockCase{"0100", false, false, false}, UnlockCase{"0010", false, false, true},
                      UnlockCase{"0001", true, false, false}, UnlockCase{"1111", true, true, true},
                      // Only the character "1" sets a flag; a short text sets no more than it holds.
                      UnlockCase{"2222", false, false, false}, UnlockCase{"11", false, true, false},
                      UnlockCase{"", false, false, false}, UnlockCase{"11111", true, true, true},
                      UnlockCase{"0011", true, false, true}));

TEST(MenuCursor, SkipsEntriesThatCannotBeChosenAndWrapsRound) {
  const auto entries = main_menu_entries(launcher::Unlocks{}, false);
  // New game, [Continue], [Unbeatable], Practice 1, [Practice 2], [Practice 3], Instructions, Quit.
  MenuCursor cursor(entries);
  EXPECT_EQ(cursor.selected(), 0);
  const std::vector<std::pair<MenuKey, int>> steps = {{MenuKey::DOWN, 3}, {MenuKey::DOWN, 6}, {MenuKey::DOWN, 7},
                                                      {MenuKey::DOWN, 0}, {MenuKey::UP, 7},   {MenuKey::HOME, 0},
                                                      {MenuKey::END, 7},  {MenuKey::UP, 6},   {MenuKey::UP, 3},
                                                      {MenuKey::UP, 0},   {MenuKey::NONE, 0}};
  for (const auto& [key, expected] : steps) {
    cursor.move(entries, key);
    EXPECT_EQ(cursor.selected(), expected) << "after key " << static_cast<int>(key);
  }
  // A remembered entry that is locked now is not taken.
  EXPECT_EQ(MenuCursor(entries, 2).selected(), 0);
  EXPECT_EQ(MenuCursor(entries, 6).selected(), 6);
}

TEST(MenuCursor, ReadsTheKeysOfTheTypedKeyQueue) {
  EXPECT_EQ(menu_key(std::string("\0H", 2)), MenuKey::UP);
  EXPECT_EQ(menu_key(std::string("\0P", 2)), MenuKey::DOWN);
  EXPECT_EQ(menu_key(std::string("\0G", 2)), MenuKey::HOME);
  EXPECT_EQ(menu_key(std::string("\0O", 2)), MenuKey::END);
  EXPECT_EQ(menu_key("\r"), MenuKey::ENTER);
  EXPECT_EQ(menu_key("\x1b"), MenuKey::BACK);
  EXPECT_EQ(menu_key("H"), MenuKey::NONE);  // the letter, not the arrow
  EXPECT_EQ(menu_key(""), MenuKey::NONE);
}

TEST(MenuChoice, PracticeLevelWritesItsLevelNumberForTheGame) {
  PlayerHome home;
  home.put("game.dat", "1100\r\n");
  // Down twice: past the locked entries to practice level 1, then 2.
  menu_prints(home,
              "at 0.3 press DOWN\n+0.05 release DOWN\n+0.1 press DOWN\n+0.05 release DOWN\n"
              "+0.1 press ENTER\n+0.05 release ENTER\n");
  EXPECT_EQ(home.get("LW.CHK"), " 33 \r\n");
  EXPECT_FALSE(home.has("LG.FLG"));
}

TEST(MenuChoice, NewGameStartsAtLevelOneAndEscapeGoesToQuit) {
  PlayerHome home;
  // Esc from New game moves to Quit; Home goes back up and Enter starts.
  const auto prints = menu_prints(home, "at 0.3 type {ESC}\n+0.3 type {HOME}{ENTER}\n+2 quit\n");
  EXPECT_EQ(home.get("LW.CHK"), " 1 \r\n");
  ASSERT_NE(last_print(prints, "Level 1"), nullptr) << "the game's intro did not start";
}

TEST(MenuChoice, EscapeLeavesTheInstructionsAsTheFooterSays) {
  PlayerHome home;
  // End and Up reach Instructions; Esc there brings the menu back, where Home
  // and Enter start a new game.
  const auto prints =
      menu_prints(home, "at 0.3 type {END}{UP}{ENTER}\n+1 type {ESC}\n+1 type {HOME}{ENTER}\n+2 quit\n");
  const bool shown = std::any_of(prints.begin(), prints.end(), [](const Print& print) {
    return print.text.find("Instructions to Vortan") != std::string::npos;
  });
  ASSERT_TRUE(shown) << "the instructions did not start";
  EXPECT_EQ(home.get("LW.CHK"), " 1 \r\n");
}

TEST(MenuChoice, EscapeOnQuitEndsTheSession) {
  PlayerHome home;
  menu_prints(home, "at 0.3 type {ESC}\n+0.3 type {ESC}\n+5 press ENTER\n");
  // Had the session gone on, Enter would have started a new game.
  EXPECT_FALSE(home.has("LW.CHK"));
}

TEST(MenuChoice, ContinueListsTheSlotsAndSkipsEmptyOnes) {
  PlayerHome home;
  std::string slots;
  for (int slot = 0; slot < 10; ++slot) {
    if (slot == 3) {
      slots += "3,\"Alice   \",5,60\r\n";
    } else if (slot == 7) {
      slots += "7,\"Bob     \",12,100\r\n";
    } else {
      slots += std::to_string(slot) + ",\"*Nothing\",0,0\r\n";
    }
  }
  home.put("GFX\\SM.gfx", slots);
  // Down to Continue, Enter: the cursor starts on slot 3; Down goes to 7,
  // Down wraps round to 3 past the empty slots; Enter resumes slot 3.
  const auto prints = menu_prints(home,
                                  "at 0.3 type {DOWN}{ENTER}\n+0.3 type {DOWN}\n+0.2 type {DOWN}\n"
                                  "+0.2 type {ENTER}\n+3 quit\n");
  EXPECT_EQ(home.get("LW.CHK"), "-1 \r\n");
  EXPECT_EQ(home.get("LG.FLG"), " 3 \r\n");
  EXPECT_EQ(label_colour(prints, "3  Alice     Level  5  Health  60"), COLOUR_SELECTED);
  EXPECT_EQ(label_colour(prints, "7  Bob       Level 12  Health 100"), COLOUR_ENTRY);
  // An empty slot shows as empty, greyed.
  EXPECT_EQ(label_colour(prints, "0  (empty)"), COLOUR_LOCKED);
  EXPECT_EQ(last_print(prints, "*Nothing"), nullptr);
  // The game resumed the saved level.
  EXPECT_NE(last_print(prints, "Level 5"), nullptr);
}

TEST(MenuChoice, UnreadableSavedGamesAreReportedNotFatal) {
  PlayerHome home;
  std::filesystem::remove(home.directory / "GFX" / "SM.gfx");
  std::filesystem::create_directories(home.directory / "GFX" / "SM.gfx");
  const auto prints = menu_prints(home, "at 0.3 type {DOWN}{ENTER}\n+0.3 type {ESC}\n+0.3 type {ESC}{ENTER}\n");
  EXPECT_NE(last_print(prints, "The saved games cannot be read:"), nullptr);
  // Back in the main menu, Esc and Enter quit: nothing was started.
  EXPECT_FALSE(home.has("LW.CHK"));
}

// The game reads the records one after another: past a record with a field
// too many every value is shifted, so those slots are shown as unreadable
// and cannot be chosen; the ones before it can.
TEST(MenuChoice, DamagedSavedGamesSayWhichSlotsCannotBeRead) {
  PlayerHome home;
  std::string slots;
  for (int slot = 0; slot < 10; ++slot) {
    if (slot == 2) {
      slots += "2,\"Alice   \",5,60\r\n";
    } else if (slot == 4) {
      slots += "4,Pa,t,1,50\r\n";
    } else {
      slots += std::to_string(slot) + ",\"*Nothing\",0,0\r\n";
    }
  }
  home.put("GFX\\SM.gfx", slots);
  const auto prints = menu_prints(home, "at 0.3 type {DOWN}{ENTER}\n+0.3 type {ESC}\n+0.3 type {ESC}{ENTER}\n");
  EXPECT_EQ(label_colour(prints, "2  Alice     Level  5  Health  60"), COLOUR_SELECTED);
  EXPECT_EQ(label_colour(prints, "3  (empty)"), COLOUR_LOCKED);
  for (int slot = 4; slot < 10; ++slot) {
    EXPECT_EQ(label_colour(prints, std::to_string(slot) + "  (cannot be read)"), COLOUR_LOCKED) << slot;
  }
  EXPECT_NE(last_print(prints, "Slot 4 of GFX\\SM.gfx cannot be played"), nullptr);
  EXPECT_EQ(home.get("GFX\\SM.gfx"), slots) << "the launcher never rewrites the saved games";
}

// A click (or a tap) at the middle of a main menu entry's label.
std::string click_on_entry(int index) {
  return "click " + std::to_string(8 * (MENU_LABEL_COLUMN - 1) + 20) + " " +
         std::to_string(8 * (main_entry_row(index) - 1) + 4);
}

struct ClickCase {
  const char* name;
  std::string script;
  std::string start_level;  // what the click asked the game for; empty: nothing
};

void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class Clicks : public ::testing::TestWithParam<ClickCase> {};

// The entries of a first run with practice level 2 unlocked: New game,
// [Continue], [Unbeatable], Practice 1, Practice 2, [Practice 3],
// Instructions, Quit.
TEST_P(Clicks, ChooseTheEntryUnderThePointerAsEnterDoes) {
  const ClickCase& c = GetParam();
  PlayerHome home;
  home.put("game.dat", "1100\r\n");
  menu_prints(home, "at 0.3 " + c.script + "\n+1 quit\n");
  if (c.start_level.empty()) {
    EXPECT_FALSE(home.has("LW.CHK"));
  } else {
    EXPECT_EQ(home.get("LW.CHK"), c.start_level);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Clicks,
    ::testing::Values(ClickCase{"practice_2", click_on_entry(4), " 33 \r\n"},
                      ClickCase{"new_game", click_on_entry(0), " 1 \r\n"},
                      // Below the label, still above the next entry's box.
                      ClickCase{"between_rows", "click 200 " + std::to_string(8 * main_entry_row(3) + 2), " 32 \r\n"},
                      // A locked entry cannot be chosen by the pointer either.
                      ClickCase{"locked", click_on_entry(5), ""}, ClickCase{"outside", "click 300 20", ""},
                      // Pressed on one entry and let go on another: no click.
                      ClickCase{"dragged_off",
                                "move 100 " + std::to_string(8 * (main_entry_row(3) - 1) + 4) +
                                    "\n+0 mousedown\n+0.1 " + "move 100 " +
                                    std::to_string(8 * (main_entry_row(4) - 1) + 4) + "\n+0 mouseup",
                                ""}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(MenuChoice, ASavedGameIsChosenByAClickOnItsSlot) {
  PlayerHome home;
  std::string slots;
  for (int slot = 0; slot < 10; ++slot) {
    slots += slot == 3   ? "3,\"Alice   \",5,60\r\n"
             : slot == 7 ? "7,\"Bob     \",12,100\r\n"
                         : std::to_string(slot) + ",\"*Nothing\",0,0\r\n";
  }
  home.put("GFX\\SM.gfx", slots);
  // Continue by a click, then a click on slot 7's line, not on its label's start.
  const std::string slot_7 =
      "click " + std::to_string(8 * (SLOT_LABEL_COLUMN + 20)) + " " + std::to_string(8 * (slot_entry_row(7) - 1) + 6);
  menu_prints(home, "at 0.3 " + click_on_entry(1) + "\n+0.3 " + slot_7 + "\n+3 quit\n");
  EXPECT_EQ(home.get("LW.CHK"), "-1 \r\n");
  EXPECT_EQ(home.get("LG.FLG"), " 7 \r\n");
}

TEST(MenuChoice, ThePointerMovesTheCursorAndTheKeysGoOnFromThere) {
  PlayerHome home;
  home.put("game.dat", "1100\r\n");
  // Onto practice level 1 by the pointer, then Down and Enter: level 2.
  menu_prints(home, "at 0.3 move 100 " + std::to_string(8 * (main_entry_row(3) - 1) + 4) +
                        "\n+0.2 type {DOWN}{ENTER}\n+1 quit\n");
  EXPECT_EQ(home.get("LW.CHK"), " 33 \r\n");
}

TEST(MenuChoice, TheLevelEditorIsAnEntryWhenTheSessionHasOne) {
  for (const bool by_pointer : {false, true}) {
    PlayerHome home;
    PrintKeepingBackend backend(
        headless_backend(home.scratch.path(), by_pointer ? "at 0.3 " + click_on_entry(6) + "\n+1 quit\n"
                                                         : "at 0.3 type {END}{UP}{UP}{ENTER}\n+1 quit\n"));
    SessionOptions options;
    options.skip_intro = true;
    int edited = 0;
    options.edit_levels = [&](Backend&, const FilePlaces& places) {
      EXPECT_EQ(places.working_directory, home.directory);
      ++edited;
      return true;  // as if the window closed in the editor
    };
    EXPECT_EQ(run_session(backend, home.places(), options), 0);
    EXPECT_EQ(edited, 1) << (by_pointer ? "clicked" : "keys");
    const Print* entry = last_print(backend.prints, "Level editor");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->row, main_entry_row(6));
    // The entries it comes between are as they were, a row further for Instructions.
    ASSERT_NE(last_print(backend.prints, "Instructions"), nullptr);
    EXPECT_EQ(last_print(backend.prints, "Instructions")->row, main_entry_row(7));
    EXPECT_EQ(last_print(backend.prints, "Quit")->row, main_entry_row(8));
    EXPECT_FALSE(home.has("LW.CHK"));
  }
}

TEST(MenuChoice, WithoutAnEditorThereIsNoEntryForIt) {
  PlayerHome home;
  const auto prints = menu_prints(home);
  EXPECT_EQ(last_print(prints, "Level editor"), nullptr);
  EXPECT_EQ(last_print(prints, "Quit")->row, main_entry_row(7));
}

}  // namespace
}  // namespace vortan::launcher::testing
