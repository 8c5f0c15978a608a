// The built `vortan --edit` and the edited file's other writers: a save
// writes over the file only while it holds what the editor read (two editors
// on one pack both keep their work), a pack is opened as a pack whatever its
// name, and a pack that cannot be read is told whole with its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "launcher/pack_file.hpp"
#include "tests/editor/editor_run.hpp"
#include "tests/support/files.hpp"
#include "vortan/file_store.hpp"

namespace vortan::editor {
namespace {

using test_support::read_file;
using test_support::write_file;

constexpr const char* SMALL_LEVEL = "0,1,0,12,316,12\r\n20,1,20,100,4\r\n12,1,280,100\r\n0,0,0,0,0,0\r\n";
constexpr const char* WALL_RECORD = "0,1,40,40,120,40\r\n";
constexpr const char* OTHER_LEVEL = "0,1,0,12,316,12\r\n0,0,0,0,0,0\r\n";

std::string example_pack() {
  return read_file(std::filesystem::path(VORTAN_SOURCE_DATADIR).parent_path() / "examples" / "first-steps.vortanpack");
}

// `vortan --edit file` running in `logs` (its own home, so that the
// launchers' own files never make them wait for each other).
test_support::ProgramRun editing(const std::filesystem::path& file, const std::filesystem::path& logs,
                                 const std::string& script) {
  std::filesystem::create_directories(logs / "tmp");
  return {.arguments = {"--edit", file.string()},
          .script = script,
          .print_log = "prints.log",
          .data_directory = VORTAN_SOURCE_DATADIR,
          .home = logs / "home",
          .temporary_directory = logs / "tmp",
          .working_directory = logs};
}

std::vector<std::string> printed(const std::filesystem::path& logs) {
  return test_support::printed_texts(test_support::read_print_log(logs / "prints.log"));
}

bool printed_starting(const std::filesystem::path& logs, const std::string& start) {
  const std::vector<std::string> texts = printed(logs);
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
}

// The editor opens the level, draws a wall and comes to save while the test
// holds the folder; what is on the disk then is changed behind it, or not.
// Changed, the save writes nothing over it and the work is kept beside it;
// S again, once told, is the player's choice: his work over the other.
TEST(EditorSharedFile, ASaveNeverWritesOverWhatAnotherProgramChanged) {
  const std::string work =
      std::string(SMALL_LEVEL).substr(0, std::string(SMALL_LEVEL).size() - 13) + WALL_RECORD + "0,0,0,0,0,0\r\n";
  struct Case {
    bool changed;
    bool again;  // S pressed a second time
    const char* file;
    const char* kept;  // in mylevel.unsaved; "" none
  };
  const Case cases[] = {
      {false, false, work.c_str(), ""},
      {true, false, OTHER_LEVEL, work.c_str()},
      {true, true, work.c_str(), ""},
  };
  for (const Case& c : cases) {
    TemporaryFolder scratch;
    const auto folder = scratch.path() / "work";
    write_file(folder / "mylevel", SMALL_LEVEL);
    const auto logs = scratch.path() / "editor";
    {
      std::optional<FolderLock> other(std::in_place, folder);
      test_support::Running editor(
          VORTAN_PROGRAM, logs,
          editing(folder / "mylevel", logs,
                  std::string("at 1 type 2\n+0.1 drag 40 40 120 40\n+0.3 type s\n+0.5 press SPACE\n+0.1 release "
                              "SPACE\n") +
                      (c.again ? "+0.3 type s\n" : "") + "+0.5 quit\n"));
      ASSERT_TRUE(editor.reaches_the_lock()) << editor.errors();
      if (c.changed) write_file(folder / "mylevel", OTHER_LEVEL);
      other.reset();
      EXPECT_EQ(editor.status(), 0) << editor.errors();
    }
    const std::string name = std::to_string(c.changed) + std::to_string(c.again);
    EXPECT_EQ(read_file(folder / "mylevel"), c.file) << name;
    EXPECT_EQ(printed_starting(logs, "Not saved: changed elsewhere"), c.changed) << name;
    EXPECT_EQ(printed_starting(logs, "mylevel was changed by another program"), c.changed) << name;
    EXPECT_EQ(printed_starting(logs, "Saved mylevel"), !c.changed || c.again) << name;
    EXPECT_EQ(std::filesystem::exists(folder / "mylevel.unsaved"), *c.kept != '\0') << name;
    if (*c.kept != '\0') {
      EXPECT_EQ(read_file(folder / "mylevel.unsaved"), c.kept) << name;
    }
  }
}

// Two editors open one pack, each draws a wall in its level 1, and both
// come to save: the first saves, the second finds the pack changed and keeps
// its work beside it. Both walls are on the disk.
TEST(EditorSharedFile, TwoEditorsOnOnePackBothKeepTheirWork) {
  TemporaryFolder scratch;
  const auto folder = scratch.path() / "work";
  write_file(folder / "mine.vortanpack", example_pack());
  const auto drawing = [](const char* wall) {
    return std::string("at 1 type {ENTER}\n+0.3 type 2\n+0.1 drag ") + wall +
           "\n+0.3 type {TAB}\n+0.3 type s\n+0.5 press SPACE\n+0.1 release SPACE\n+0.5 quit\n";
  };
  {
    std::optional<FolderLock> other(std::in_place, folder);
    test_support::Running a(VORTAN_PROGRAM, scratch.path() / "a",
                            editing(folder / "mine.vortanpack", scratch.path() / "a", drawing("40 40 120 40")));
    test_support::Running b(VORTAN_PROGRAM, scratch.path() / "b",
                            editing(folder / "mine.vortanpack", scratch.path() / "b", drawing("40 80 120 80")));
    ASSERT_TRUE(a.reaches_the_lock()) << a.errors();
    ASSERT_TRUE(b.reaches_the_lock()) << b.errors();
    other.reset();
    EXPECT_EQ(a.status(), 0) << a.errors();
    EXPECT_EQ(b.status(), 0) << b.errors();
  }
  int saved = 0, refused = 0;
  for (const char* run : {"a", "b"}) {
    saved += printed_starting(scratch.path() / run, "Saved mine.vortanpack");
    refused += printed_starting(scratch.path() / run, "Not saved: changed elsewhere");
  }
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(refused, 1);
  const std::string pack = read_file(folder / "mine.vortanpack");
  const std::string kept = read_file(folder / "mine.vortanpack.unsaved");
  for (const std::string& text : {pack, kept}) ASSERT_EQ(launcher::read_pack_text(text).problem, "") << text;
  const bool first_in_pack = pack.find("0,1,40,40,120,40") != std::string::npos;
  const bool second_in_pack = pack.find("0,1,40,80,120,80") != std::string::npos;
  EXPECT_NE(first_in_pack, second_in_pack) << pack;
  EXPECT_NE(kept.find(first_in_pack ? "0,1,40,80,120,80" : "0,1,40,40,120,40"), std::string::npos) << kept;
}

// A file that begins as a pack is edited as a pack, whatever its name, and
// S saves it as a pack; a level of a pack-like name is still a level.
TEST(EditorSharedFile, APackIsOpenedAsAPackWhateverItsName) {
  const std::pair<const char*, bool> files[] = {
      {"UP.VORTANPACK", true}, {".vortanpack", true}, {"pack.vortanpack.bak", true},
      {"mylevel", true},       {"vortanpack", false},
  };
  for (const auto& [name, pack] : files) {
    EditorRun editor;
    editor.file = name;
    editor.put(pack ? example_pack() : SMALL_LEVEL, name);
    ASSERT_EQ(editor.run("at 1 type s\n+0.5 quit\n"), 0) << name << editor.errors();
    EXPECT_TRUE(editor.printed_starting(std::string("Saved ") + name)) << name;
    const std::string after = editor.saved(name);
    if (pack) {
      const launcher::PackReading reading = launcher::read_pack_text(after);
      EXPECT_EQ(reading.problem, "") << name << after;
      EXPECT_EQ(reading.pack.levels.size(), 2u) << name;
    } else {
      EXPECT_EQ(after, SMALL_LEVEL);
    }
  }
}

// The menu's "Level editor" on a player's pack that is not one: the reason
// is shown whole, in lines of the screen, with the file's place; standard
// error holds the one line, ending with the reason; the file is kept.
TEST(EditorSharedFile, APackThatCannotBeReadIsToldWholeWithItsPlace) {
  EditorRun editor;
  editor.file = "";
  const std::filesystem::path pack = editor.place("home/.local/share/vortan/my-packs/my-levels.vortanpack");
  write_file(pack, "my notes\n");
  // The first run's menu: the editor is its seventh entry (row 19).
  ASSERT_EQ(editor.run("at 0.5 click 100 148\n+1 press SPACE\n+0.1 release SPACE\n+0.5 quit\n"), 0) << editor.errors();
  // The lines are broken at spaces, or in the path where they must be.
  const auto letters = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  std::string shown;
  for (const std::string& line : editor.printed()) {
    EXPECT_LE(line.size(), 80u) << line;
    shown += letters(line);
  }
  const std::string reason = pack.string() + ": is not a level pack (its first line is not \"VORTAN LEVEL PACK 1\")";
  EXPECT_NE(shown.find(letters(reason)), std::string::npos) << shown;
  EXPECT_NE(editor.errors().find("vortan: " + reason + "\n"), std::string::npos) << editor.errors();
  EXPECT_EQ(read_file(pack), "my notes\n");
}

}  // namespace
}  // namespace vortan::editor
