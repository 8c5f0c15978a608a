// The built `vortan --edit` on the headless machine, driven by the pointer
// and the keys as a player drives it: a level drawn and saved, the checker's
// marks on a level with a fault, and the level played from the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "editor/level_model.hpp"
#include "editor/pack_page.hpp"
#include "launcher/pack_file.hpp"
#include "launcher/packs.hpp"
#include "levelcheck/check_level.hpp"
#include "tests/editor/editor_run.hpp"
#include "tests/support/snapshots.hpp"

namespace vortan::editor {
namespace {

// A sound level: a frame of walls, a force field across the map that a
// small terminal switches off with the card, a laser cannon patrolling a
// column with its face turned to the far wall.
constexpr const char* DRAWING =
    "at 1 type 2\n"
    "+0.1 drag 0 12 316 12\n+0.1 drag 0 12 0 196\n+0.1 drag 316 12 316 196\n+0.1 drag 0 196 316 196\n"
    "+0.1 type 9\n+0.1 click 20 176\n"
    "+0.1 type 0\n+0.1 click 280 100\n"
    "+0.1 type 6\n+0.1 click 152 52\n"
    "+0.1 type 3\n+0.1 drag 200 20 200 188\n"
    "+0.1 type 7\n+0.1 click 152 152\n+0.1 type l\n+0.1 click 200 100\n"
    "+0.1 type 4\n+0.1 drag 100 32 100 88\n+0.1 type r\n"
    // A wall too many: drawn, undone, redone, then selected and deleted.
    "+0.1 type 2\n+0.1 drag 40 60 80 60\n+0.1 type z\n+0.1 type y\n"
    "+0.1 type 1\n+0.1 click 60 60\n+0.1 press DELETE\n+0.05 release DELETE\n"
    // The card moved by dragging it.
    "+0.1 drag 156 56 124 124\n"
    "+0.1 snapshot drawn\n+0.1 type s\n";

// The records DRAWING makes, in their order.
const std::vector<LevelRecord>& drawn_records() {
  static const std::vector<LevelRecord> records = {
      {1, Wall{{0, 12}, {316, 12}}},
      {1, Wall{{0, 12}, {0, 196}}},
      {1, Wall{{316, 12}, {316, 196}}},
      {1, Wall{{0, 196}, {316, 196}}},
      {1, Start{{20, 176}, DIR_DOWN}},
      {1, ExitPass{{280, 100}}},
      {1, Card{{120, 120}, 1}},
      {1, Field{{200, 20}, {200, 188}, 0, 1}},
      {1, Terminal{false, 1, {152, 152}, Links{{1}, 0}, Links{{}, 0}, Links{{}, 0}}},
      {1, Cannon{DIR_LEFT, {100, 32}, {100, 88}, 1, DIR_DOWN}},
  };
  return records;
}

// The level's records are DRAWING's, one by one.
void expect_drawn(const Level& level, const std::string& text) {
  const std::vector<LevelRecord>& expected = drawn_records();
  ASSERT_EQ(level.records.size(), expected.size()) << text;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(level.records[i], expected[i]) << "record " << i + 1;
  EXPECT_TRUE(level.end_mark);
}

// DRAWING started at the time of the line before, not at 1 s.
std::string drawing_from_here() { return "+0.3" + std::string(DRAWING).substr(4); }

TEST(EditorProgram, DrawsALevelByPointerAndKeysAndSavesItRecordByRecord) {
  EditorRun editor;
  ASSERT_EQ(editor.run(std::string(DRAWING) + "+0.1 press ESC\n"), 0) << editor.errors();
  const Level level = read_level(editor.saved(), "mylevel");
  expect_drawn(level, editor.saved());
  // The checker has nothing to say about it, and neither had the editor.
  EXPECT_TRUE(levels::check_level_text(editor.saved(), VORTAN_SOURCE_DATADIR).problems.empty());
  EXPECT_TRUE(editor.printed_starting("Saved mylevel"));
  const test_support::Snapshot drawn = test_support::read_snapshot(editor.place("drawn.png"));
  // No mark: the only pixels of the mark's colour are the cannon's own.
  EXPECT_EQ(drawn.count(0, 11, 319, 199, 12), drawn.count(100, 32, 111, 39, 12));
  EXPECT_EQ(drawn.at(200, 100), 50);  // the field, on
  EXPECT_EQ(drawn.at(160, 12), 32);   // the wall along the top
}

// The cards of the level saved after SCRIPT's card tool has been used.
std::vector<Card> cards_placed(const std::string& script) {
  EditorRun editor;
  EXPECT_EQ(editor.run("at 1 type 6\n" + script + "+0.2 type s\n+0.1 press ESC\n"), 0) << editor.errors();
  std::vector<Card> cards;
  for (const LevelRecord& record : read_level(editor.saved(), "mylevel").records) {
    if (const Card* card = std::get_if<Card>(&record.object)) cards.push_back(*card);
  }
  return cards;
}

TEST(EditorProgram, AClickClosesAHelpPageAndActsOnNothingBehindIt) {
  const std::vector<Card> one = cards_placed("+0.1 click 40 150\n");
  ASSERT_EQ(one.size(), 1u);
  // A click on the keys' page or the findings' page closes it; the card tool
  // behind places nothing there, and the next click places the card.
  for (const char* page : {"+0.1 press F1\n+0.05 release F1\n", "+0.1 type c\n"}) {
    const std::vector<Card> cards = cards_placed(std::string(page) + "+0.2 click 152 52\n+0.2 click 40 150\n");
    ASSERT_EQ(cards.size(), 1u) << page;
    EXPECT_EQ(cards[0], one[0]) << page;
  }
  // A key closes it as before, and no click waits behind it.
  const std::vector<Card> keyed =
      cards_placed("+0.1 press F1\n+0.05 release F1\n+0.1 move 152 52\n+0.2 type x\n+0.2 click 40 150\n");
  ASSERT_EQ(keyed.size(), 1u);
  EXPECT_EQ(keyed[0], one[0]);
}

TEST(EditorProgram, ExportsTheLevelAsALevelPackThatThePacksReaderTakes) {
  EditorRun editor;
  // First without a title (refused, nothing written), then named.
  ASSERT_EQ(editor.run(std::string(DRAWING) +
                       "+0.1 type e\n+0.2 type {ENTER}\n+0.2 snapshot refused\n"
                       "+0.1 type e\n+0.2 type Dockside{ENTER}\n+0.5 type A. Player{ENTER}\n+0.5 press ESC\n"),
            0)
      << editor.errors();
  EXPECT_TRUE(editor.printed_starting("A pack needs a title"));
  EXPECT_TRUE(editor.printed_starting("Exported mylevel.vortanpack"));
  const launcher::PackReading reading = launcher::read_pack_text(editor.saved("mylevel.vortanpack"));
  ASSERT_EQ(reading.problem, "");
  EXPECT_EQ(reading.pack.title, "Dockside");
  EXPECT_EQ(reading.pack.author, "A. Player");
  ASSERT_EQ(reading.pack.levels.size(), 1u);
  EXPECT_EQ(reading.pack.levels[0].name, "levels\\level1");
  EXPECT_EQ(reading.pack.levels[0].bytes, editor.saved());
}

TEST(EditorProgram, AWindowClosedOnWorkNotSavedKeepsItBesideTheFile) {
  EditorRun editor;
  editor.put("0,1,0,12,316,12\r\n0,0,0,0,0,0\r\n");
  // A wall drawn, not saved, and the window closed.
  ASSERT_EQ(editor.run("at 1 type 2\n+0.1 drag 20 40 100 40\n+0.5 quit\n"), 0) << editor.errors();
  EXPECT_EQ(editor.saved(), "0,1,0,12,316,12\r\n0,0,0,0,0,0\r\n");
  EXPECT_EQ(editor.saved("mylevel.unsaved"), "0,1,0,12,316,12\r\n0,1,20,40,100,40\r\n0,0,0,0,0,0\r\n");
  // Nothing changed: nothing kept.
  EditorRun untouched;
  untouched.put("0,1,0,12,316,12\r\n0,0,0,0,0,0\r\n");
  ASSERT_EQ(untouched.run("at 1 click 5 5\n+0.5 quit\n"), 0);
  EXPECT_FALSE(std::filesystem::exists(untouched.place("mylevel.unsaved")));
}

TEST(EditorProgram, MarksWhatTheCheckerFindsAndSaysItInWords) {
  EditorRun editor;
  // A card walled in: the player can never take it.
  editor.put(
      "0,1,0,12,316,12\r\n0,1,0,12,0,196\r\n0,1,316,12,316,196\r\n0,1,0,196,316,196\r\n"
      "0,1,140,40,180,40\r\n0,1,140,40,140,70\r\n0,1,180,40,180,70\r\n0,1,140,70,180,70\r\n"
      "5,1,156,52,1\r\n20,1,20,100,4\r\n12,1,280,100\r\n0,0,0,0,0,0\r\n");
  ASSERT_EQ(editor.run("at 1 snapshot marked\n+0.1 type c\n+0.1 press ESC\n+0.1 release ESC\n+0.1 type 1\n"
                       "+0.1 click 40 180\n+0.1 press ESC\n"),
            0)
      << editor.errors();
  const test_support::Snapshot marked = test_support::read_snapshot(editor.place("marked.png"));
  // The mark is a box round the card, and only there.
  EXPECT_GT(marked.count(150, 46, 170, 66, 12), 20);
  EXPECT_EQ(marked.count(0, 11, 319, 199, 12), marked.count(150, 46, 170, 66, 12));
  EXPECT_TRUE(editor.printed_starting("the player can never take this card"));
  EXPECT_TRUE(editor.printed_starting("- the player can never take this card alive, whatever it switches"));
}

// A level read from a file may put objects far beyond the screen: the editor
// opens it and draws what the screen's coordinates reach, up to their edge.
TEST(EditorProgram, OpensALevelWhoseObjectsLieBeyondTheScreensReach) {
  struct Case {
    const char* far;  // the wall's far end, the field's and the card's place
    int wall_pixels;  // of the wall's row on the screen
  };
  for (const Case c : {Case{"32767", 320}, Case{"32768", 0}, Case{"132767", 0}, Case{"1E+30", 0}}) {
    SCOPED_TRACE(c.far);
    EditorRun editor;
    const std::string far = c.far;
    editor.put("0,1,0,100," + far + ",100\r\n7,1,0,50,0," + far + ",0,0\r\n5,1," + far +
               ",20,1\r\n20,1,20,150,4\r\n12,1,280,150\r\n0,0,0,0,0,0\r\n");
    ASSERT_EQ(editor.run("at 1 snapshot opened\n+0.1 press ESC\n"), 0) << editor.errors();
    EXPECT_TRUE(editor.printed_starting("Editing mylevel"));
    const test_support::Snapshot opened = test_support::read_snapshot(editor.place("opened.png"));
    EXPECT_EQ(opened.count(0, 100, 319, 100, 32), c.wall_pixels);
  }
}

TEST(EditorProgram, PlaysTheLevelAndComesBackWithWhatHappened) {
  EditorRun editor;
  // Drawn, then played from the start: a short walk, and Q. Then played from
  // a spot picked with the pointer, next to the field: a step into it hurts
  // until the player dies; a key after the death, and Q.
  ASSERT_EQ(editor.run(std::string(DRAWING) +
                       "+0.5 type p\n+1 press RIGHT\n+1 release RIGHT\n+0.5 type q\n+1 snapshot back\n"
                       "+0.1 move 188 176\n+0.1 type x\n+0.5 snapshot playing\n+0.1 press RIGHT\n+0.3 release RIGHT\n"
                       "+6 type q\n+0.5 type q\n+0.5 press ESC\n"),
            0)
      << editor.errors();
  std::vector<std::string> played;
  for (const std::string& text : editor.printed()) {
    if (text.rfind("Played ", 0) == 0 && (played.empty() || played.back() != text)) played.push_back(text);
  }
  ASSERT_EQ(played.size(), 2u);
  EXPECT_NE(played[0].find(" s, 0 hits, 0 deaths"), std::string::npos) << played[0];
  EXPECT_EQ(played[1].find(" 0 hits"), std::string::npos) << played[1];
  EXPECT_NE(played[1].find(" hits, 1 death "), std::string::npos) << played[1];
  // Back in the editor as he left it: the level drawn, the card where he put it.
  const test_support::Snapshot back = test_support::read_snapshot(editor.place("back.png"));
  EXPECT_EQ(back.at(160, 12), 32);
  EXPECT_LT(back.count(120, 120, 127, 127, 0), 64);
  // Played from the picked spot: the player stands there, not at the start.
  const test_support::Snapshot playing = test_support::read_snapshot(editor.place("playing.png"));
  EXPECT_LT(playing.count(188, 176, 195, 183, 0), 64);
  EXPECT_EQ(playing.count(20, 176, 27, 183, 0), 64);
}

const std::filesystem::path EXAMPLE_PACK =
    std::filesystem::path(VORTAN_SOURCE_DATADIR).parent_path() / "examples" / "first-steps.vortanpack";

std::string example_pack() {
  std::ifstream in(EXAMPLE_PACK, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A click on the row of the pack page's level at `index`.
std::string click_on_level(int index) {
  return "click 60 " + std::to_string(8 * (PACK_PAGE_FIRST_ROW + index - 1) + 3);
}

// A pack opened, a level added after its level 2 by the page and drawn by
// pointer and keys, moved before level 2, named; the pack named; saved and
// exported; then an empty level added: saved as work, marked, not exported.
TEST(EditorProgram, EditsAPackOfLevelsAndSavesItRecordByRecord) {
  EditorRun editor;
  editor.file = "mine.vortanpack";
  editor.put(example_pack(), editor.file);
  const launcher::Pack example = launcher::read_pack_text(example_pack()).pack;
  ASSERT_EQ(editor.run("at 1 " + click_on_level(1) + "\n+0.3 type a\n+0.3 snapshot added\n+0.3 " + click_on_level(2) +
                       "\n" + drawing_from_here() +
                       "+0.3 press ESC\n+0.1 release ESC\n+0.3 type -\n+0.3 type n\n+0.3 type Among the cranes{ENTER}\n"
                       "+1 type t\n+0.3 type Dockside{ENTER}\n+0.5 type w\n+0.3 type A. Player{ENTER}\n"
                       "+0.5 type d\n+0.3 type Three rooms by the water.{ENTER}\n+1 type {ENTER}\n"
                       "+0.5 snapshot named\n+0.3 type s\n+0.3 type e\n+0.5 snapshot page\n"
                       "+0.3 type {DOWN}{DOWN}\n+0.3 type a\n+0.3 type e\n+0.3 snapshot refused\n+0.3 type s\n"
                       "+0.3 press ESC\n+0.1 release ESC\n+0.3 press ESC\n"),
            0)
      << editor.errors();
  EXPECT_TRUE(editor.printed_starting("Added level 3"));
  EXPECT_TRUE(editor.printed_starting("Exported dockside.vortanpack"));
  EXPECT_TRUE(editor.printed_starting("Level 4 not sound: not exported"));
  EXPECT_TRUE(editor.printed_starting("Saved mine.vortanpack (1 not sound)"));

  // The export: the three sound levels, record by record, and the names.
  const launcher::PackReading exported = launcher::read_pack_text(editor.saved("dockside.vortanpack"));
  ASSERT_EQ(exported.problem, "");
  EXPECT_EQ(exported.pack.title, "Dockside");
  EXPECT_EQ(exported.pack.author, "A. Player");
  EXPECT_EQ(exported.pack.description, "Three rooms by the water.");
  ASSERT_EQ(exported.pack.levels.size(), 3u);
  EXPECT_EQ(exported.pack.levels[0].bytes, example.levels[0].bytes);
  EXPECT_EQ(exported.pack.levels[0].title, "");
  EXPECT_EQ(exported.pack.levels[1].name, "levels\\level2");
  EXPECT_EQ(exported.pack.levels[1].title, "Among the cranes");
  expect_drawn(read_level(exported.pack.levels[1].bytes, "level 2"), exported.pack.levels[1].bytes);
  EXPECT_EQ(exported.pack.levels[2].bytes, example.levels[1].bytes);
  // The game's loader, through the checker, takes every level of it.
  const launcher::PackReading checked =
      launcher::check_pack(editor.saved("dockside.vortanpack"), VORTAN_SOURCE_DATADIR);
  EXPECT_EQ(checked.problem, "");

  // The work saved last: four levels, the empty fourth marked and refused
  // by installing, with the checker's reason.
  const std::string work = editor.saved("mine.vortanpack");
  const launcher::PackReading saved = launcher::read_pack_text(work);
  ASSERT_EQ(saved.problem, "");
  ASSERT_EQ(saved.pack.levels.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(saved.pack.levels[i].bytes, exported.pack.levels[i].bytes) << i;
  EXPECT_EQ(saved.pack.levels[3].bytes, "0,0,0,0,0,0\r\n");
  EXPECT_NE(work.find("\n# Not sound yet: levels\\level4 "), std::string::npos) << work;
  EXPECT_EQ(work.find("levels\\level3 ("), std::string::npos) << work;
  EXPECT_EQ(launcher::check_pack(work, VORTAN_SOURCE_DATADIR).problem.rfind("levels\\level4 is not sound:", 0), 0u);
}

TEST(EditorProgram, APacksLevelsAreRemovedAndKeptAtLeastOne) {
  EditorRun editor;
  editor.file = "mine.vortanpack";
  editor.put(example_pack(), editor.file);
  // Level 1 removed (Del twice); level 2, now the only one, cannot be.
  ASSERT_EQ(editor.run("at 1 press DELETE\n+0.1 release DELETE\n+0.3 press DELETE\n+0.1 release DELETE\n"
                       "+0.3 press DELETE\n+0.1 release DELETE\n+0.3 press DELETE\n+0.1 release DELETE\n"
                       "+0.3 type s\n+0.3 press ESC\n"),
            0)
      << editor.errors();
  EXPECT_TRUE(editor.printed_starting("Del again removes Level 1"));
  EXPECT_TRUE(editor.printed_starting("A pack keeps at least one level"));
  const launcher::PackReading saved = launcher::read_pack_text(editor.saved("mine.vortanpack"));
  ASSERT_EQ(saved.problem, "");
  ASSERT_EQ(saved.pack.levels.size(), 1u);
  EXPECT_EQ(saved.pack.levels[0].name, "levels\\level1");
  EXPECT_EQ(saved.pack.levels[0].bytes, launcher::read_pack_text(example_pack()).pack.levels[1].bytes);
}

// From the launcher's menu: "Level editor" by a click, a level drawn into
// the player's own pack, named as it is saved, and back to the menu.
TEST(EditorProgram, TheMenusLevelEditorSavesIntoThePlayersOwnPack) {
  EditorRun editor;
  editor.file = "";
  // The first run's menu: the editor is its seventh entry (row 19).
  ASSERT_EQ(editor.run("at 0.5 click 100 148\n+0.5 snapshot page\n+0.3 type {ENTER}\n" + drawing_from_here() +
                       "+0.5 type Mine{ENTER}\n+0.5 type Me{ENTER}\n+0.5 press ESC\n+0.1 release ESC\n"
                       "+0.3 press ESC\n+0.1 release ESC\n+1 snapshot menu\n+0.3 type {END}{ENTER}\n"),
            0)
      << editor.errors();
  const std::filesystem::path pack = editor.place("home/.local/share/vortan/my-packs/my-levels.vortanpack");
  std::ifstream in(pack, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const launcher::PackReading saved = launcher::read_pack_text(text.str());
  ASSERT_EQ(saved.problem, "") << pack;
  EXPECT_EQ(saved.pack.title, "Mine");
  EXPECT_EQ(saved.pack.author, "Me");
  ASSERT_EQ(saved.pack.levels.size(), 1u);
  expect_drawn(read_level(saved.pack.levels[0].bytes, "level 1"), saved.pack.levels[0].bytes);
  // The menu came back after the editor.
  const std::vector<std::string> texts = editor.printed();
  const auto page = std::find(texts.begin(), texts.end(), "LEVEL PACK my-levels.vortanpack");
  ASSERT_NE(page, texts.end());
  EXPECT_NE(std::find(page, texts.end(), "New game"), texts.end());
}

}  // namespace
}  // namespace vortan::editor
