// The built `vortan --edit` keeps what the player owns: a file that is not a
// level is never written over, a failed save keeps the work open and on the
// disk, work kept from an earlier session is offered back and never lost, an
// export asks before it replaces a file; and the editor offers only what the
// game can play (its tables' limits, the places it can start the player).
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/level_model.hpp"
#include "launcher/pack_file.hpp"
#include "levelcheck/check_level.hpp"
#include "tests/editor/editor_run.hpp"

namespace vortan::editor {
namespace {

// A frame at the top, a start and the exit.
constexpr const char* SMALL_LEVEL = "0,1,0,12,316,12\r\n20,1,20,100,4\r\n12,1,280,100\r\n0,0,0,0,0,0\r\n";
// A wall drawn with the wall tool, and the record it makes.
constexpr const char* DRAW_A_WALL = "at 1 type 2\n+0.1 drag 40 40 120 40\n";
constexpr const char* WALL_RECORD = "0,1,40,40,120,40\r\n";

// SMALL_LEVEL with `record` before its end mark.
std::string small_level_with(const std::string& record) {
  const std::string level = SMALL_LEVEL;
  return level.substr(0, level.size() - 13) + record + "0,0,0,0,0,0\r\n";
}

std::string example_pack() {
  std::ifstream in(std::filesystem::path(VORTAN_SOURCE_DATADIR).parent_path() / "examples" / "first-steps.vortanpack",
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the game's reader takes as zeros is refused at open, naming why, and
// the file stays as it was; a level with a player's notes after its end mark
// is edited and saved with the notes kept.
TEST(EditorFiles, AFileThatIsNotALevelIsRefusedAndNeverWrittenOver) {
  std::string binary;
  for (int i = 0; i < 4000; ++i) binary += static_cast<char>(i * 37 % 256);
  const std::pair<std::string, std::string> refused[] = {
      {binary, "Not a level: line 1 holds bytes that are not text"},
      {"Shopping: bread, milk\r\n", "Not a level: line 1 holds \"Shopping:\", not a number"},
  };
  for (const auto& [text, reason] : refused) {
    EditorRun editor;
    editor.put(text);
    EXPECT_EQ(editor.run(std::string(DRAW_A_WALL) + "+0.3 type s\n+0.3 press ESC\n+0.1 release ESC\n+0.3 press ESC\n"),
              1)
        << reason;
    EXPECT_EQ(editor.saved(), text) << reason;
    EXPECT_NE(editor.errors().find(reason), std::string::npos) << editor.errors();
  }
  EditorRun editor;
  const std::string notes = "my notes: the door\r\n5,1,100,100,1\r\n";
  editor.put(SMALL_LEVEL + notes);
  ASSERT_EQ(editor.run(std::string(DRAW_A_WALL) +
                       "+0.3 type s\n+0.3 type e\n+0.3 type Notes{ENTER}\n+0.3 type Me{ENTER}\n+0.3 press ESC\n"),
            0)
      << editor.errors();
  EXPECT_EQ(editor.saved(), small_level_with(WALL_RECORD) + notes);
  // The pack to share holds the level, not the notes after it.
  const launcher::PackReading shared = launcher::read_pack_text(editor.saved("mylevel.vortanpack"));
  ASSERT_EQ(shared.problem, "");
  ASSERT_EQ(shared.pack.levels.size(), 1u);
  EXPECT_EQ(shared.pack.levels[0].bytes, small_level_with(WALL_RECORD));
}

// The first save's forcing to the disk fails as on a full disk: the editor
// says so and stays, the file is as it was and the work is kept beside it;
// when the disk takes nothing more, in the temporary folder. S again saves.
TEST(EditorFiles, AFailedSaveKeepsTheWorkOpenAndOnTheDisk) {
  if (std::string(VORTAN_STRACE).empty()) GTEST_SKIP() << "strace is missing";
  const std::string failed_save = std::string(DRAW_A_WALL) + "+0.3 type s\n+0.5 press SPACE\n+0.1 release SPACE\n";
  const std::string leave = "+0.3 press ESC\n+0.1 release ESC\n+0.3 press ESC\n";
  struct Case {
    const char* failing;  // which calls fail
    std::string then;
    const char* kept_in;  // the place the editor names, under the run's folder; "" none
  };
  const Case cases[] = {
      {"1", leave, "mylevel.unsaved"},
      {"1..2", leave, "tmp/mylevel.unsaved"},
      {"1", "+0.3 type s\n+0.3 press ESC\n", ""},
  };
  for (const Case& c : cases) {
    EditorRun editor;
    editor.put(SMALL_LEVEL);
    // A first run makes the launcher's own files, so that the save is the
    // first thing forced to the disk.
    ASSERT_EQ(editor.run("at 0.5 press ESC\n"), 0) << editor.errors();
    editor.strace = {
        "-f", "-o", "/dev/null", "-e", "trace=fsync", "-e", std::string("inject=fsync:error=ENOSPC:when=") + c.failing};
    ASSERT_EQ(editor.run(failed_save + c.then), 0) << editor.errors();
    EXPECT_TRUE(editor.printed_starting("Not saved: No space left on device")) << c.failing;
    if (*c.kept_in != '\0') {
      EXPECT_EQ(editor.saved(), SMALL_LEVEL);
      EXPECT_EQ(editor.saved(c.kept_in), small_level_with(WALL_RECORD)) << c.kept_in;
      const std::string named = c.kept_in[0] == 't' ? editor.place(c.kept_in).string() : std::string(c.kept_in);
      EXPECT_TRUE(editor.printed_starting(named)) << named;
    } else {
      EXPECT_EQ(editor.saved(), small_level_with(WALL_RECORD));
      EXPECT_FALSE(std::filesystem::exists(editor.place("mylevel.unsaved")));
      EXPECT_TRUE(editor.printed_starting("Saved mylevel"));
    }
  }
}

// Work kept when a window closed is offered at the next open: left (N), it
// stays as it was and that session keeps its own beside it; taken (Y), S
// saves it into the file and the kept copy goes.
TEST(EditorFiles, WorkKeptFromAnEarlierSessionIsOfferedAndNeverOverwritten) {
  EditorRun editor;
  editor.put(SMALL_LEVEL);
  ASSERT_EQ(editor.run(std::string(DRAW_A_WALL) + "+0.5 quit\n"), 0) << editor.errors();
  const std::string first = editor.saved("mylevel.unsaved");
  ASSERT_EQ(first, small_level_with(WALL_RECORD));

  ASSERT_EQ(editor.run("at 0.5 type n{ENTER}\n+0.3 type 2\n+0.1 drag 40 60 120 60\n+0.5 quit\n"), 0) << editor.errors();
  EXPECT_TRUE(editor.printed_starting("Open the kept mylevel.unsaved? (Y/N)"));
  EXPECT_EQ(editor.saved("mylevel.unsaved"), first);
  EXPECT_EQ(editor.saved("mylevel.unsaved-2"), small_level_with("0,1,40,60,120,60\r\n"));
  EXPECT_EQ(editor.saved(), SMALL_LEVEL);

  ASSERT_EQ(editor.run("at 0.5 type y{ENTER}\n+0.5 type s\n+0.3 press ESC\n"), 0) << editor.errors();
  EXPECT_EQ(editor.saved(), first);
  EXPECT_FALSE(std::filesystem::exists(editor.place("mylevel.unsaved")));
  EXPECT_EQ(editor.saved("mylevel.unsaved-2"), small_level_with("0,1,40,60,120,60\r\n"));
}

// E over an existing NAME.vortanpack asks: N keeps it, Y replaces it.
TEST(EditorFiles, AnExportAsksBeforeReplacingAPack) {
  EditorRun editor;
  editor.put(SMALL_LEVEL);
  editor.put(example_pack(), "mylevel.vortanpack");
  const std::string exporting = "\n+0.3 type e\n+0.3 type Other{ENTER}\n+0.3 type Me{ENTER}\n+0.3 type ";
  ASSERT_EQ(editor.run("at 1 move 5 5" + exporting + "n{ENTER}\n+0.3 press ESC\n"), 0) << editor.errors();
  EXPECT_TRUE(editor.printed_starting("Replace mylevel.vortanpack? (Y/N)"));
  EXPECT_TRUE(editor.printed_starting("Not exported: mylevel.vortanpack kept"));
  EXPECT_EQ(editor.saved("mylevel.vortanpack"), example_pack());

  ASSERT_EQ(editor.run("at 1 move 5 5" + exporting + "y{ENTER}\n+0.3 press ESC\n"), 0) << editor.errors();
  EXPECT_TRUE(editor.printed_starting("Exported mylevel.vortanpack"));
  EXPECT_NE(editor.saved("mylevel.vortanpack").find("title = Other"), std::string::npos);
}

// `count` records made by `record(i)`.
template <typename Record>
std::string records(int count, Record record) {
  std::string text;
  for (int i = 0; i < count; ++i) text += record(10 + 15 * i);
  return text;
}

// A level holding `fewer` less than the game's tables of laser cannons,
// force fields, terminals, cards and quad cannons.
std::string full_level(int fewer) {
  const auto n = [](int x) { return std::to_string(x); };
  return small_level_with(
      records(20 - fewer, [&n](int x) { return "2,1," + n(x) + ",20," + n(x) + ",20,0,1\r\n"; }) +
      records(20 - fewer, [&n](int x) { return "7,1," + n(x) + ",30," + n(x) + ",40,0,1\r\n"; }) +
      records(10 - fewer, [&n](int x) { return "13,1,1," + n(x) + ",50,0,0,0,0,0,0\r\n"; }) +
      records(6 - fewer, [&n](int x) { return "5,1," + n(x) + ",60,1\r\n"; }) +
      records(4 - fewer, [&n](int x) { return "10,1," + n(x / 15 + 1) + ",1," + n(x) + ",70,0,1\r\n"; }));
}

// At the game's limits each tool refuses one more, saying so; one below
// them each adds its object, and the game takes the level.
TEST(EditorFiles, TheToolsStopAtTheGamesLimits) {
  const std::string adding =
      "at 1 type 4\n+0.2 click 100 150\n+0.2 type 3\n+0.2 drag 100 120 140 120\n+0.2 type 7\n+0.2 click 60 150\n"
      "+0.2 type 6\n+0.2 click 200 150\n+0.2 type 5\n+0.2 click 250 150\n+0.2 type {ENTER}\n+0.3 type s\n"
      "+0.3 press ESC\n";
  EditorRun full;
  full.put(full_level(0));
  ASSERT_EQ(full.run(adding), 0) << full.errors();
  for (const char* words : {"A level holds at most 20 laser cannons", "A level holds at most 20 force fields",
                            "A level holds at most 10 terminals", "A level holds at most 6 cards",
                            "A level holds at most 4 quad cannons"}) {
    EXPECT_TRUE(full.printed_starting(words)) << words;
  }
  EXPECT_EQ(full.saved(), full_level(0));

  EditorRun below;
  below.put(full_level(1));
  ASSERT_EQ(below.run(adding), 0) << below.errors();
  EXPECT_FALSE(below.printed_starting("A level holds at most"));
  const Level level = read_level(below.saved(), "saved");
  EXPECT_EQ(level.records.size(), read_level(full_level(0), "full").records.size());
  for (const levels::Problem& p : levels::check_level_text(below.saved(), VORTAN_SOURCE_DATADIR).problems)
    EXPECT_EQ(p.message.find("more than"), std::string::npos) << p.message;
}

// X plays only from where the game can start the player (x 0 to 312, y 11
// to 191): off that it says so and plays nothing; at its corner it plays.
TEST(EditorFiles, PlayingFromThePointerOnlyWhereThePlayerCanStart) {
  EditorRun editor;
  editor.put(SMALL_LEVEL);
  std::string script = "at 1 move 100 100\n";
  for (const char* spot : {"319 199", "160 5", "0 10", "313 100", "100 192"})
    script += "+0.3 move " + std::string(spot) + "\n+0.1 type x\n";
  script += "+0.3 move 312 191\n+0.1 type x\n+1 type q\n+1 type q\n+0.5 press ESC\n";
  ASSERT_EQ(editor.run(script), 0) << editor.errors();
  EXPECT_TRUE(editor.printed_starting("Not a place to start the player"));
  EXPECT_FALSE(editor.printed_starting("The game stopped on an error")) << editor.errors();
  std::vector<std::string> played;
  for (const std::string& text : editor.printed())
    if (text.rfind("Played ", 0) == 0 && (played.empty() || played.back() != text)) played.push_back(text);
  EXPECT_EQ(played.size(), 1u);
}

}  // namespace
}  // namespace vortan::editor
