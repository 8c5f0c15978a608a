// One verdict on every player's file: the game, the launcher's check at
// start-up and the menu judge a saved-games, speed or progress file alike,
// on the written forms, on files made by hand and on damaged ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/core/program_entry.hpp"
#include "game/progress/progress_file.hpp"
#include "launcher/menu_model.hpp"
#include "launcher/player_file_check.hpp"
#include "launcher/progress.hpp"
#include "launcher/session.hpp"
#include "player_files/formats.hpp"
#include "player_files/player_files.hpp"
#include "tests/game/game_rig.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "vortan/backend.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::player_files::testing {
namespace {

using test_support::read_file;
using test_support::run_errors;
using test_support::run_executable;
using test_support::write_file;

// The launcher's check said something about the file (mended or reported).
bool check_objects(const std::filesystem::path& folder, const std::string& name) {
  for (const std::string& report : launcher::check_player_files(folder)) {
    if (report.find(name) != std::string::npos) return true;
  }
  return false;
}

// The game from the start token to "Q" at its first intro; its status.
int game_status(const std::filesystem::path& folder, const std::string& script = "at 1 quit\n") {
  return run_executable(VORTAN1_PROGRAM, folder, {.arguments = {std::string(game::START_TOKEN)}, .script = script});
}

std::string with_slot(int slot, const std::string& record) {
  std::string saves = empty_saved_games();
  const std::string empty = std::to_string(slot) + ",\"*Nothing\",0,0";
  return saves.replace(saves.find(empty), empty.size(), record);
}

struct SavesCase {
  const char* label;
  std::string bytes;
  bool saves;  // a save into it writes (else it is refused: the other saves are kept)
};

TEST(OneVerdict, SavedGames) {
  const SavesCase cases[] = {
      {"first run", empty_saved_games(), true},
      {"a saved slot", with_slot(3, "3,\"Ann     \",2,100"), true},
      {"a name without quotes", with_slot(0, "0,Ann,5,60"), true},
      {"blanks and an empty line", " 0 , \"*Nothing\" , 0 , 0 \r\n\r\n" + empty_saved_games().substr(16), true},
      {"line feeds alone, no last line end",
       "0,\"Bo      \",4,70\n1,\"*Nothing\",0,0\n2,\"*Nothing\",0,0\n"
       "3,\"*Nothing\",0,0\n4,\"*Nothing\",0,0\n5,\"*Nothing\",0,0\n"
       "6,\"*Nothing\",0,0\n7,\"*Nothing\",0,0\n8,\"*Nothing\",0,0\n9,x,1,1",
       true},
      {"healths that play", with_slot(1, "1,\"Hi      \",3,150"), true},
      {"a negative health", with_slot(2, "2,\"Lo      \",3,-5"), true},
      {"a health of 32000", with_slot(4, "4,\"Big     \",3,32000"), true},
      {"a health the bar cannot show", with_slot(4, "4,\"Huge    \",3,40000"), true},
      {"a health beyond every number", with_slot(4, "4,\"Inf     \",3,1e39"), true},
      {"a level without a file", with_slot(6, "6,\"Far     \",99,50"), true},
      {"nine records", empty_saved_games().substr(0, 9 * 18), false},
      {"a record too many", empty_saved_games() + "10,\"Extra   \",1,1\r\n", false},
      {"slots out of order", with_slot(4, "5,\"Pat     \",1,50"), false},
      {"a field too many", with_slot(4, "4,Pa,t,1,50"), false},
      {"cut short", empty_saved_games().substr(0, 50), false},
      {"empty", "", false},
  };
  for (const SavesCase& c : cases) {
    SCOPED_TRACE(c.label);
    TemporaryFolder scratch;
    const auto folder = scratch.path();
    make_first_run_files(folder);
    write_player_file(folder, SAVED_GAMES_FILE, c.bytes);

    // The launcher: a report only for a file a save refuses.
    EXPECT_EQ(check_objects(folder, "SM.gfx"), !c.saves);
    EXPECT_EQ(read_file(folder / "GFX" / "SM.gfx"), c.bytes) << "the check never changes the saved games";

    // The menu: every slot it offers, chosen, plays in the game; every slot
    // it marks as not playable stops the game.
    std::vector<launcher::MenuEntry> entries;
    {
      write_file(folder / "menu.script", "at 1 quit\n");
      const auto backend = make_headless_backend((folder / "menu.script").string());
      Services menu(*backend, "", FilePlaces{folder, VORTAN_SOURCE_DATADIR});
      try {
        entries = launcher::slot_menu_entries(launcher::read_saved_slots(menu));
      } catch (const ServiceError&) {}
      for (const launcher::MenuEntry& entry : entries) {
        const bool empty = entry.label.find("(empty)") != std::string::npos;
        if (empty) continue;
        {
          // The game below is another process: the lock is let go before it.
          std::optional<FolderLock> lock;
          launcher::write_start_files(menu, {launcher::MenuAction::LOAD_SLOT, entry.slot}, lock);
        }
        const int status = game_status(folder);
        EXPECT_EQ(status, entry.enabled ? 0 : 1)
            << "slot " << entry.slot << " (" << entry.label << "): " << run_errors(folder);
      }
    }

    // The game's save: it writes the new slot 8, or says the file is damaged
    // and leaves it.
    write_player_file(folder, START_LEVEL_FILE, "1\r\n");
    ASSERT_EQ(game_status(folder,
                          "at 1 type x\nat 2 type {F2}\nat 2.5 type 8{ENTER}\nat 3 type Zed{ENTER}\n"
                          "at 4 type q\n"),
              0)
        << run_errors(folder);
    const std::string after = read_file(folder / "GFX" / "SM.gfx");
    EXPECT_EQ(after.find("8,\"Zed     \",1,") != std::string::npos, c.saves) << after;
    if (!c.saves) {
      EXPECT_EQ(after, c.bytes);
    }
  }
}

struct SpeedCase {
  const char* label;
  std::string bytes;
  bool plays;
};

TEST(OneVerdict, Speed) {
  const SpeedCase cases[] = {
      {"first run", " 70 \r\n", true},
      {"a negative speed", "-10 \r\n", true},
      {"by hand, no line end", "75", true},
      {"not a number: 0", "fast\r\n", true},
      {"the keys' reach below", "-268435456\r\n", true},
      {"the slowest played", "5000\r\n", true},
      {"slower than played", "5001\r\n", false},
      {"the keys' reach above", "268435456\r\n", false},
      {"beyond the keys' reach", "5e8\r\n", false},
      {"beyond every number", "1e39\r\n", false},
      {"empty", "", false},
      {"blank lines", "  \r\n\r\n", false},
      {"an end mark first", "\x1a 70 \r\n", false},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.label);
    TemporaryFolder scratch;
    const auto folder = scratch.path();
    make_first_run_files(folder);
    write_player_file(folder, START_LEVEL_FILE, "1\r\n");
    write_player_file(folder, SPEED_FILE, c.bytes);
    EXPECT_EQ(game_status(folder) == 0, c.plays) << run_errors(folder);
    write_player_file(folder, SPEED_FILE, c.bytes);  // as it was before the game's quit wrote it
    EXPECT_EQ(check_objects(folder, "speed.dat"), !c.plays);
    // What the check leaves, the game plays.
    EXPECT_EQ(game_status(folder), 0) << run_errors(folder);
  }
}

struct ProgressCase {
  const char* label;
  std::string bytes;
  bool reads;
};

TEST(OneVerdict, Progress) {
  const ProgressCase cases[] = {
      {"first run", "0000\r\n", true},
      {"all set", "1111\r\n", true},
      {"quoted", "\"1101\"\r\n", true},
      {"short", "11", true},
      {"an empty line first", "\r\n1111\r\n", true},
      {"empty", "", false},
      {"blanks and line feeds", "  \n\n", false},
      {"an end mark first",
       "\x1a"
       "1111\r\n",
       false},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.label);
    game::testing::GameRig rig;
    rig.put("game.dat", c.bytes);
    bool game_reads = true;
    try {
      game::read_progress_flags(rig.game());
    } catch (const ServiceError&) {
      game_reads = false;
    }
    EXPECT_EQ(game_reads, c.reads);
    EXPECT_EQ(launcher::read_progress_flags(rig.services()).has_value(), c.reads) << "the menu";
    EXPECT_EQ(check_objects(rig.directory(), "game.dat"), !c.reads) << "the launcher";
    EXPECT_EQ(read_file(rig.file("game.dat")), c.reads ? c.bytes : lines_of({UNSET_PROGRESS_FLAGS}));
  }
}

}  // namespace
}  // namespace vortan::player_files::testing
