// Level packs: a pack is installed only whole and sound (a damaged pack, one
// too large, one naming a file outside its folder and one with an unsound
// level are each refused, naming the pack and the level, with nothing
// written); an installed pack is listed and plays in its own folder, leaving
// the shipped set's files as they were; a pack ends after its last level.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include <fstream>
#include <map>

#include "game/core/program_entry.hpp"
#include "launcher/packs.hpp"
#include "launcher_rig.hpp"

namespace vortan::launcher::testing {
namespace {

const std::filesystem::path EXAMPLE =
    std::filesystem::path(VORTAN_SOURCE_DATADIR).parent_path() / "examples" / "first-steps.vortanpack";
const std::filesystem::path FIXTURES =
    std::filesystem::path(VORTAN_SOURCE_DATADIR).parent_path() / "tests" / "launcher" / "fixtures";

// A file as a copy leaves it that ended long ago.
void written_long_ago(const std::filesystem::path& file) {
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
}

// The example pack with `from` replaced by `to`.
std::string example_with(const std::string& from, const std::string& to) {
  std::string text = read_file(EXAMPLE);
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct RefusalCase {
  const char* name;
  std::string bytes;
  std::string message;  // a part of the refusal
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameThePackAndTheLevelAndInstallNothing) {
  const RefusalCase& c = GetParam();
  PlayerHome home;
  const auto before = test_support::folder_contents(home.directory);
  const std::filesystem::path file = home.scratch / "bad.vortanpack";
  write_file(file, c.bytes);
  const PackInstall result = install_pack_file(file, home.directory, VORTAN_SOURCE_DATADIR);
  EXPECT_FALSE(result.installed);
  EXPECT_EQ(result.message.rfind("bad.vortanpack: ", 0), 0u) << result.message;
  EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
  EXPECT_EQ(test_support::folder_contents(home.directory), before);
  EXPECT_FALSE(std::filesystem::exists(home.directory / PACKS_FOLDER / "first-steps"));
}

INSTANTIATE_TEST_SUITE_P(
    Packs, Refusals,
    ::testing::Values(
        // The exit of level 2 walled in: the checker's finding, under the level's name.
        RefusalCase{"unsound",
                    example_with(
                        "12,1,270,100",
                        "12,1,270,100\n0,1,260,90,305,90\n0,1,260,125,305,125\n0,1,260,90,260,125\n0,1,305,90,305,125"),
                    "levels\\level2 is not sound:\n  "},
        RefusalCase{"cut_short", read_file(EXAMPLE).substr(0, 400), "damaged: it ends without its [end] line"},
        RefusalCase{"binary", example_with("title", std::string("ti\0\x01tle", 6)),
                    "damaged: line 3 holds the byte 0x00"},
        RefusalCase{"outside", example_with("[levels\\level2]", "[levels\\..\\..\\level2]"),
                    "[levels\\..\\..\\level2] names a file outside the pack's folder"},
        RefusalCase{"absolute", example_with("[levels\\level2]", "[/etc/level2]"),
                    "names a file outside the pack's folder"},
        RefusalCase{"not_a_level", example_with("[levels\\level2]", "[GFX\\RT1.GFX]"), "is not a level file"},
        RefusalCase{"too_large", std::string(PACK_SIZE_LIMIT + 1, '0'), "File too large"},
        RefusalCase{"gap", example_with("[levels\\level2]", "[levels\\level3]"),
                    "has levels\\level3 but no levels\\level2"},
        RefusalCase{"no_title", example_with("title = First steps", ""), "has no title"},
        RefusalCase{"not_a_pack", "title = x\n[end]\n", "is not a level pack"},
        RefusalCase{"name_of_no_level", example_with("author =", "level 3 = Nowhere\nauthor ="),
                    "names level 3, which it does not hold"},
        RefusalCase{"long_level_name", example_with("author =", "level 2 = " + std::string(31, 'x') + "\nauthor ="),
                    "line 4: a level's name is longer than 30 characters"}));

TEST(PackFile, WrittenItReadsBackAsItWasWithItsLevelsNames) {
  PackReading reading = read_pack_text(example_with("author =", "level 2 = The card\nauthor ="));
  ASSERT_EQ(reading.problem, "");
  const Pack& pack = reading.pack;
  ASSERT_EQ(pack.levels.size(), 2u);
  EXPECT_EQ(pack.levels[0].title, "");
  EXPECT_EQ(pack.levels[1].title, "The card");
  const std::string text = pack_file_text(pack, {"a note"});
  EXPECT_EQ(text.rfind("VORTAN LEVEL PACK 1\n# a note\ntitle = First steps\n", 0), 0u) << text;
  const PackReading again = read_pack_text(text);
  ASSERT_EQ(again.problem, "");
  EXPECT_EQ(again.pack.title, pack.title);
  EXPECT_EQ(again.pack.author, pack.author);
  EXPECT_EQ(again.pack.description, pack.description);
  ASSERT_EQ(again.pack.levels.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(again.pack.levels[i].name, pack.levels[i].name);
    EXPECT_EQ(again.pack.levels[i].bytes, pack.levels[i].bytes);
    EXPECT_EQ(again.pack.levels[i].title, pack.levels[i].title);
  }
}

TEST(Packs, TheExamplePackInstallsAndIsListedWithItsProgress) {
  PlayerHome home;
  const PackInstall result = install_pack_file(EXAMPLE, home.directory, VORTAN_SOURCE_DATADIR);
  ASSERT_TRUE(result.installed) << result.message;
  EXPECT_NE(result.message.find("installed \"First steps\" by The Vortan team (2 levels)"), std::string::npos);
  const std::vector<PackEntry> packs = known_packs(home.directory);
  ASSERT_EQ(packs.size(), 2u);
  EXPECT_TRUE(packs[0].shipped);
  EXPECT_EQ(packs[0].level_count(), 34);
  EXPECT_EQ(packs[1].title, "First steps");
  EXPECT_EQ(packs[1].shape, (PackShape{2, false, 0}));
  EXPECT_EQ(pack_progress(packs[1]), "new");
  // A saved game, then the last level beaten.
  write_file(packs[1].folder / "GFX" / "SM.gfx",
             "0,\"Ann     \",2,80\r\n" + read_file(packs[1].folder / "GFX" / "SM.gfx").substr(23));
  EXPECT_EQ(pack_progress(packs[1]), "saved at level 2");
  // Any level a slot holds, as the game reads it: beyond an int's range too,
  // which is none of the pack's and counts for nothing.
  const std::string saves = read_file(packs[1].folder / "GFX" / "SM.gfx");
  write_file(packs[1].folder / "GFX" / "SM.gfx", "0,\"Ann     \",1e30,80\r\n" + saves.substr(saves.find('\n') + 1));
  EXPECT_EQ(pack_progress(packs[1]), "new");
  write_file(packs[1].folder / "GFX" / "SM.gfx", saves);
  write_file(packs[1].folder / "game.dat", "0001\r\n");
  EXPECT_EQ(pack_progress(packs[1]), "finished");
  // Installed again, it keeps the player's progress.
  ASSERT_TRUE(install_pack_file(EXAMPLE, home.directory, VORTAN_SOURCE_DATADIR).installed);
  EXPECT_EQ(pack_progress(known_packs(home.directory)[1]), "finished");
}

// The example pack as another author's: its title, its author, its levels
// past the first left out when `one_level`.
std::string pack_of(const std::string& title, const std::string& author, bool one_level) {
  std::string text = example_with("title = First steps", "title = " + title);
  const std::size_t by = text.find("author = ");
  text.replace(by, text.find('\n', by) - by, "author = " + author);
  if (one_level) text.erase(text.find("[levels\\level2]"), text.find("[end]") - text.find("[levels\\level2]"));
  return text;
}

// Titles that name one folder ("Caves!", "caves?") but different packs: each
// has its own folder, levels and progress; "updated" is only the same title
// by the same author.
TEST(Packs, DifferentPacksOfOneFolderNameKeepTheirOwnFolders) {
  PlayerHome home;
  struct Step {
    std::string title, author;
    bool one_level;
    std::string told;  // a part of the message
  };
  const Step steps[] = {
      {"Caves!", "Ann", false,
       "installed \"Caves!\" by Ann (2 levels) in " + (home.directory / "packs" / "caves").string()},
      {"caves?", "Bob", true,
       "installed \"caves?\" by Bob (1 level) in " + (home.directory / "packs" / "caves-2").string()},
      {"Caves!", "Cyd", true,
       "installed \"Caves!\" by Cyd (1 level) in " + (home.directory / "packs" / "caves-3").string()},
      {"caves?", "Bob", false,
       "updated \"caves?\" by Bob (2 levels) in " + (home.directory / "packs" / "caves-2").string()},
      {"Caves!", "Ann", true,
       "updated \"Caves!\" by Ann (1 level) in " + (home.directory / "packs" / "caves").string()},
  };
  for (const Step& step : steps) {
    const std::filesystem::path file = home.scratch / "caves.vortanpack";
    write_file(file, pack_of(step.title, step.author, step.one_level));
    const PackInstall result = install_pack_file(file, home.directory, VORTAN_SOURCE_DATADIR);
    EXPECT_TRUE(result.installed) << result.message;
    EXPECT_NE(result.message.find(step.told), std::string::npos) << result.message;
  }
  std::vector<std::string> listed;
  for (const PackEntry& pack : known_packs(home.directory)) {
    listed.push_back(pack.title + " by " + pack.author + " " + std::to_string(pack.level_count()));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"Vortan by the makers of Vortan 34", "Caves! by Ann 1", "Caves! by Cyd 1",
                                              "caves? by Bob 2"}));
}

// A pack's game plays only the pack's levels: a saved game of a level it
// does not hold (a pack of one level, a save at level 2) is not offered, not
// counted, and refused by the game, never played from the shipped levels.
TEST(Packs, ASaveBeyondThePacksLevelsIsRefusedNotPlayedFromTheShippedSet) {
  PlayerHome home;
  const std::filesystem::path file = home.scratch / "one.vortanpack";
  write_file(file, pack_of("One room", "Bob", true));
  const PackInstall install = install_pack_file(file, home.directory, VORTAN_SOURCE_DATADIR);
  ASSERT_TRUE(install.installed) << install.message;
  const PackEntry pack = known_packs(home.directory).at(1);
  const std::string saves = read_file(pack.folder / "GFX" / "SM.gfx");
  const std::size_t third = saves.find('\n', saves.find('\n') + 1) + 1;
  write_file(pack.folder / "GFX" / "SM.gfx", "0,\"Ann     \",2,50\r\n1,\"Bob     \",1,40\r\n" + saves.substr(third));
  EXPECT_EQ(pack_progress(pack), "saved at level 1");
  {
    const auto backend = headless_backend(home.scratch.path(), "at 1 quit\n");
    Services services(*backend, "", FilePlaces{pack.folder, VORTAN_SOURCE_DATADIR});
    const std::vector<SavedSlot> slots = read_saved_slots(services, level_set_of(pack.shape, false));
    ASSERT_EQ(slots.size(), 10u);
    EXPECT_FALSE(slots[0].loadable);
    EXPECT_TRUE(slots[1].loadable);
    EXPECT_EQ(slots[1].level, 1);
    // The shipped set plays any level it finds, as it always has.
    EXPECT_TRUE(read_saved_slots(services, level_set_of(PackShape{}, true))[0].loadable);
  }
  write_file(pack.folder / "LW.CHK", "-1\r\n");
  for (const char* slot : {"0", "1"}) {
    write_file(pack.folder / "LG.FLG", std::string(slot) + "\r\n");
    PrintKeepingBackend backend(headless_backend(home.scratch.path(), "at 3 quit\n"));
    int status = -1;
    {
      Services services(backend, std::string(game::START_TOKEN), FilePlaces{pack.folder, VORTAN_SOURCE_DATADIR});
      status = game::run_game(services, game::Build::MAIN, level_set_of(pack.shape, false));
    }
    const bool refused = std::string(slot) == "0";
    EXPECT_EQ(status, refused ? 1 : 0) << slot;
    EXPECT_EQ(last_print(backend.prints, "The level 2 is not one of this pack's") != nullptr, refused) << slot;
    EXPECT_EQ(last_print(backend.prints, "Level 2"), nullptr) << slot;
  }
}

// A "packs" that is a file, not a folder: told, nothing written, no throw.
TEST(Packs, APacksFolderThatCannotBeMadeIsToldAndNothingIsInstalled) {
  PlayerHome home;
  write_file(home.directory / PACKS_FOLDER, "not a folder");
  const PackInstall result = install_pack_file(EXAMPLE, home.directory, VORTAN_SOURCE_DATADIR);
  EXPECT_FALSE(result.installed);
  EXPECT_NE(result.message.find("first-steps.vortanpack: "), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("; nothing was installed"), std::string::npos) << result.message;
  EXPECT_EQ(read_file(home.directory / PACKS_FOLDER), "not a folder");
}

TEST(Packs, ADroppedPackIsInstalledAtTheStartAndARefusedOneSetAside) {
  PlayerHome home;
  write_file(home.directory / PACKS_FOLDER / "steps.vortanpack", read_file(EXAMPLE));
  write_file(home.directory / PACKS_FOLDER / "bad.vortanpack", read_file(EXAMPLE).substr(0, 300));
  written_long_ago(home.directory / PACKS_FOLDER / "bad.vortanpack");
  const std::vector<std::string> messages = install_dropped_packs(home.directory, VORTAN_SOURCE_DATADIR);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("bad.vortanpack: is damaged"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("installed \"First steps\""), std::string::npos) << messages[1];
  EXPECT_TRUE(std::filesystem::exists(home.directory / PACKS_FOLDER / "bad.vortanpack.refused"));
  EXPECT_FALSE(std::filesystem::exists(home.directory / PACKS_FOLDER / "steps.vortanpack"));
  EXPECT_EQ(known_packs(home.directory).size(), 2u);
}

// A pack's file name ends in ".vortanpack" in any case, from a FAT stick or
// a mail; the editor and the packs folder ask the same question.
TEST(Packs, APackFileNameEndsInVortanpackInAnyCase) {
  const std::pair<const char*, bool> names[] = {
      {"steps.vortanpack", true},     {"UP.VORTANPACK", true}, {".vortanpack", true},      {"Mixed.VortanPack", true},
      {"pack.vortanpack.bak", false}, {"vortanpack", false},   {"steps.vortanpac", false}, {"", false},
  };
  for (const auto& [name, pack] : names) EXPECT_EQ(is_pack_file_name(name), pack) << name;
  PlayerHome home;
  write_file(home.directory / PACKS_FOLDER / "UP.VORTANPACK", read_file(EXAMPLE));
  write_file(home.directory / PACKS_FOLDER / "notes.vortanpack.bak", "my notes\n");
  const std::vector<std::string> messages = install_dropped_packs(home.directory, VORTAN_SOURCE_DATADIR);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("installed \"First steps\""), std::string::npos) << messages[0];
  EXPECT_FALSE(std::filesystem::exists(home.directory / PACKS_FOLDER / "UP.VORTANPACK"));
  EXPECT_EQ(read_file(home.directory / PACKS_FOLDER / "notes.vortanpack.bak"), "my notes\n");
}

// A pack still being copied into the folder (a slow stick, `mv` across file
// systems) is judged once it is whole or stopped changing, never half
// written; and a refused copy is never replaced by the next one.
TEST(Packs, ADroppedPackIsJudgedOnlyOnceCopiedAndEveryRefusedCopyIsKept) {
  PlayerHome home;
  const auto packs = home.directory / PACKS_FOLDER;
  const std::string whole = read_file(EXAMPLE);
  write_file(packs / "slow.vortanpack", whole.substr(0, 300));
  EXPECT_FALSE(pack_dropped(home.directory));
  EXPECT_TRUE(install_dropped_packs(home.directory, VORTAN_SOURCE_DATADIR).empty());
  EXPECT_EQ(read_file(packs / "slow.vortanpack"), whole.substr(0, 300));
  // The rest of the copy: whole, it is installed at once.
  write_file(packs / "slow.vortanpack", whole);
  EXPECT_TRUE(pack_dropped(home.directory));
  std::vector<std::string> messages = install_dropped_packs(home.directory, VORTAN_SOURCE_DATADIR);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("installed \"First steps\""), std::string::npos) << messages[0];

  // Cut short and left so: refused once it stopped changing, each copy kept.
  const std::string copies[] = {whole.substr(0, 300), whole.substr(0, 200)};
  for (const std::string& copy : copies) {
    write_file(packs / "cut.vortanpack", copy);
    written_long_ago(packs / "cut.vortanpack");
    EXPECT_TRUE(pack_dropped(home.directory));
    messages = install_dropped_packs(home.directory, VORTAN_SOURCE_DATADIR);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cut.vortanpack: is damaged"), std::string::npos) << messages[0];
  }
  EXPECT_FALSE(std::filesystem::exists(packs / "cut.vortanpack"));
  EXPECT_EQ(read_file(packs / "cut.vortanpack.refused"), copies[0]);
  EXPECT_EQ(read_file(packs / "cut.vortanpack.refused-2"), copies[1]);

  // A pipe of a pack's name is told for what it is, never waited for.
  ASSERT_EQ(::mkfifo((packs / "pipe.vortanpack").c_str(), 0600), 0);
  messages = install_dropped_packs(home.directory, VORTAN_SOURCE_DATADIR);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("pipe.vortanpack: Path/File access error: it is not a plain file"), std::string::npos)
      << messages[0];
  EXPECT_EQ(std::filesystem::status(packs / "pipe.vortanpack.refused").type(), std::filesystem::file_type::fifo);
}

// Through the menu: the list, the pack, New game; the game plays the pack's
// level 1 in the pack's folder and the shipped set's files stay as they were.
TEST(Packs, AnInstalledPackPlaysInItsOwnFolder) {
  PlayerHome home;
  ASSERT_TRUE(install_pack_file(EXAMPLE, home.directory, VORTAN_SOURCE_DATADIR).installed);
  auto shipped_files = [&] {
    auto files = test_support::folder_contents(home.directory);
    std::erase_if(files, [](const auto& file) { return file.first.rfind(PACKS_FOLDER, 0) == 0; });
    return files;
  };
  const auto before = shipped_files();
  PrintKeepingBackend backend(headless_backend(home.scratch.path(),
                                               "at 0.5 type {DOWN}\n+0.3 type {ENTER}\n+0.5 type {ENTER}\n"
                                               "+3 type {SPACE}\n+2 type q\n+1 quit\n"));
  SessionOptions options;
  options.skip_intro = true;
  options.packs = known_packs(home.directory);
  EXPECT_EQ(run_session(backend, home.places(), options), 0);
  ASSERT_NE(last_print(backend.prints, "Level packs"), nullptr);
  // Under the list, the pack the cursor is on: its author, how far the
  // player got, its description broken between words.
  EXPECT_NE(last_print(backend.prints, "by The Vortan team"), nullptr);
  EXPECT_NE(last_print(backend.prints, "new"), nullptr);
  EXPECT_NE(last_print(backend.prints, "Two small rooms: round a wall,"), nullptr);
  EXPECT_NE(last_print(backend.prints, "then a card for a force field."), nullptr);
  ASSERT_NE(last_print(backend.prints, "First steps"), nullptr);
  // The pack's menu has no Unbeatable Level nor practice levels.
  EXPECT_EQ(last_print(backend.prints, "The Unbeatable Level"), nullptr);
  EXPECT_EQ(last_print(backend.prints, "Practice level 1"), nullptr);
  EXPECT_NE(last_print(backend.prints, "Level 1"), nullptr);
  const std::filesystem::path pack = home.directory / PACKS_FOLDER / "first-steps";
  EXPECT_EQ(read_file(pack / "LW.CHK"), " 1 \r\n");
  EXPECT_EQ(shipped_files(), before);
}

// The pack's last level beaten: the ending of the main game, flag 4 in the
// pack's own progress file, and the end, not a search for a level 3.
TEST(Packs, APackEndsAfterItsLastLevel) {
  PlayerHome home;
  const PackReading reading = check_pack(read_file(EXAMPLE), VORTAN_SOURCE_DATADIR);
  ASSERT_TRUE(reading.problem.empty()) << reading.problem;
  const TemporaryFolder folder;
  lay_out_pack(reading.pack, read_file(EXAMPLE), folder.path());
  write_file(folder / "LW.CHK", "2\r\n");
  // The route, and a key for the ending's "Press a key...".
  std::string route = read_file(FIXTURES / "first-steps-level2.script");
  route.erase(route.rfind("at "));
  PrintKeepingBackend backend(headless_backend(home.scratch.path(), route + "+5 type {SPACE}\n+1 quit\n"));
  int status = -1;
  {
    Services services(backend, std::string(game::START_TOKEN), FilePlaces{folder.path(), VORTAN_SOURCE_DATADIR});
    status = game::run_game(services, game::Build::MAIN, game::LevelSet{2, false, 0});
  }
  EXPECT_EQ(status, 0);
  EXPECT_NE(last_print(backend.prints, "Correct!"), nullptr);
  EXPECT_NE(last_print(backend.prints, "Well done, you beat this game..."), nullptr);
  EXPECT_EQ(last_print(backend.prints, "Level 3"), nullptr);
  EXPECT_EQ(read_file(folder / "game.dat"), "0001\r\n");
}

// The print of a line that starts with `start`, the last one, or nullptr.
const Print* last_print_starting(const std::vector<Print>& prints, const std::string& start) {
  for (auto it = prints.rbegin(); it != prints.rend(); ++it) {
    if (it->text.rfind(start, 0) == 0) return &*it;
  }
  return nullptr;
}

// Eleven installed packs and the shipped set: the list shows ten and
// scrolls; the keys and the pointer reach every pack.
TEST(Packs, TheListOfMoreThanTenPacksScrolls) {
  PlayerHome home;
  for (int n = 1; n <= 11; ++n) {
    const std::string title = std::string("Pack ") + (n < 10 ? "0" : "") + std::to_string(n);
    const std::filesystem::path file = home.scratch / "pack.vortanpack";
    write_file(file, example_with("title = First steps", "title = " + title));
    ASSERT_TRUE(install_pack_file(file, home.directory, VORTAN_SOURCE_DATADIR).installed) << title;
  }
  const std::string more_above_click =
      "click " + std::to_string(8 * SLOT_LABEL_COLUMN) + " " + std::to_string(8 * (PACK_LIST_MORE_ABOVE_ROW - 1) + 3);
  const std::string fifth_row_click =
      "click " + std::to_string(8 * SLOT_LABEL_COLUMN + 40) + " " + std::to_string(8 * (pack_list_row(4) - 1) + 3);
  struct Step {
    std::string script;
    std::string first_shown, last_shown;  // the rows at the top and the bottom of the list
    bool more_above, more_below;
  };
  const std::vector<Step> steps = {
      {"", "Vortan", "Pack 09", false, true},
      {"type {END}", "Pack 02", "Pack 11", true, false},
      {"type {HOME}{PGDN}", "Pack 02", "Pack 11", true, false},
      {more_above_click, "Vortan", "Pack 09", false, true},
  };
  for (const Step& step : steps) {
    const std::string script = step.script.empty() ? "at 0.5 quit\n" : "at 0.3 " + step.script + "\n+0.5 quit\n";
    PrintKeepingBackend backend(headless_backend(home.scratch.path(), script));
    SessionOptions options;
    options.skip_intro = true;
    options.packs = known_packs(home.directory);
    ASSERT_EQ(options.packs.size(), 12u);
    EXPECT_EQ(run_session(backend, home.places(), options), 0);
    // What the list showed last, row by row: the prints since its last heading.
    std::map<int, std::string> rows;
    for (const Print& print : backend.prints) {
      if (print.text == "Level packs") rows.clear();
      if (print.column == SLOT_LABEL_COLUMN) rows[print.row] = print.text;
    }
    EXPECT_EQ(rows[pack_list_row(0)].rfind(step.first_shown, 0), 0u) << step.script << ": " << rows[pack_list_row(0)];
    EXPECT_EQ(rows[pack_list_row(PACK_LIST_ROWS - 1)].rfind(step.last_shown, 0), 0u)
        << step.script << ": " << rows[pack_list_row(PACK_LIST_ROWS - 1)];
    EXPECT_EQ(rows[PACK_LIST_MORE_ABOVE_ROW] == "^ more", step.more_above) << step.script;
    EXPECT_EQ(rows[PACK_LIST_MORE_BELOW_ROW] == "v more", step.more_below) << step.script;
  }
  // A click on the fifth row shown, after End: that pack's own menu.
  PrintKeepingBackend backend(
      headless_backend(home.scratch.path(), "at 0.3 type {END}\n+0.3 " + fifth_row_click + "\n+0.5 quit\n"));
  SessionOptions options;
  options.skip_intro = true;
  options.packs = known_packs(home.directory);
  EXPECT_EQ(run_session(backend, home.places(), options), 0);
  const Print* heading = last_print_starting(backend.prints, "Pack 06");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->column, MENU_LABEL_COLUMN);
  EXPECT_NE(last_print(backend.prints, "New game"), nullptr);
}

}  // namespace
}  // namespace vortan::launcher::testing
