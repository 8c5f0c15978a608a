// A pack's levels as the editor's page changes them: the main levels number
// from 1 and come first, the Unbeatable Level and the practice levels keep
// their places and numbers, and what the pack's shape forbids is refused
// with the pack unchanged.
#include <gtest/gtest.h>

#include "editor/pack_work.hpp"
#include "vortan/services.hpp"

namespace vortan::editor {
namespace {

// Main levels 1 and 2, the Unbeatable Level, practice levels 32 and 33; each
// level told apart by its only record, a wall at y = its first number.
PackWork mixed_pack() {
  PackWork work;
  const auto level = [](LevelPlace place, double mark) {
    WorkLevel w;
    w.place = place;
    w.level.records.push_back({1, Wall{{0, mark}, {10, mark}}});
    return w;
  };
  work.levels = {level(LevelPlace::MAIN, 1), level(LevelPlace::MAIN, 2), level(LevelPlace::UNBEATABLE, 31),
                 level(LevelPlace::PRACTICE, 32), level(LevelPlace::PRACTICE, 33)};
  return work;
}

// "number:mark" for each level, in the pack's order; mark 0 for a new one.
std::string order(const PackWork& work) {
  std::string text;
  for (int i = 0; i < static_cast<int>(work.levels.size()); ++i) {
    const Level& level = work.levels[static_cast<std::size_t>(i)].level;
    const double mark = level.records.empty() ? 0 : std::get<Wall>(level.records[0].object).a.y;
    text += (text.empty() ? "" : " ") + std::to_string(level_number(work, i)) + ":" + number_text(mark);
  }
  return text;
}

struct Change {
  const char* name;
  enum { ADD, REMOVE, UP, DOWN } what;
  int index;
  bool done;
  std::string after;  // the pack's order afterwards
  int index_after;    // the new level's, or the moved one's, index
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

class PackChanges : public ::testing::TestWithParam<Change> {};

TEST_P(PackChanges, FollowThePacksShape) {
  const Change& c = GetParam();
  PackWork work = mixed_pack();
  int index = c.index;
  bool done = false;
  switch (c.what) {
    case Change::ADD: done = add_level(work, c.index, index); break;
    case Change::REMOVE: done = remove_level(work, c.index); break;
    case Change::UP: done = move_level(work, index, -1); break;
    case Change::DOWN: done = move_level(work, index, 1); break;
  }
  EXPECT_EQ(done, c.done);
  EXPECT_EQ(order(work), c.after);
  EXPECT_EQ(index, c.index_after);
  // Whatever was done, the packs' reader takes the pack as written.
  const launcher::Pack pack = pack_of_work(work);
  launcher::Pack named = pack;
  named.title = "T";
  named.author = "A";
  EXPECT_EQ(launcher::read_pack_text(launcher::pack_file_text(named)).problem, "");
}

INSTANTIATE_TEST_SUITE_P(
    Editor, PackChanges,
    ::testing::Values(Change{"add_after_main", Change::ADD, 0, true, "1:1 2:0 3:2 31:31 32:32 33:33", 1},
                      // A new level is a main level: after the last one, whatever is chosen.
                      Change{"add_on_practice", Change::ADD, 4, true, "1:1 2:2 3:0 31:31 32:32 33:33", 2},
                      Change{"remove_main", Change::REMOVE, 0, true, "1:2 31:31 32:32 33:33", 0},
                      Change{"remove_practice", Change::REMOVE, 3, true, "1:1 2:2 31:31 32:33", 3},
                      Change{"remove_unbeatable", Change::REMOVE, 2, true, "1:1 2:2 32:32 33:33", 2},
                      Change{"main_down", Change::DOWN, 0, true, "1:2 2:1 31:31 32:32 33:33", 1},
                      // The last main level stays before the Unbeatable Level.
                      Change{"main_past_unbeatable", Change::DOWN, 1, false, "1:1 2:2 31:31 32:32 33:33", 1},
                      Change{"practice_up", Change::UP, 4, true, "1:1 2:2 31:31 32:33 33:32", 3},
                      Change{"practice_past_unbeatable", Change::UP, 3, false, "1:1 2:2 31:31 32:32 33:33", 3},
                      Change{"first_up", Change::UP, 0, false, "1:1 2:2 31:31 32:32 33:33", 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PackWork, KeepsOneMainLevelAndAtMostThirty) {
  PackWork work = new_pack_work();
  EXPECT_FALSE(remove_level(work, 0));
  int added = 0;
  for (int n = 1; n < 30; ++n) ASSERT_TRUE(add_level(work, 0, added)) << n;
  EXPECT_EQ(main_level_count(work), 30);
  EXPECT_FALSE(add_level(work, 0, added));
  EXPECT_EQ(work.levels.size(), 30u);
}

TEST(PackWork, ReadsWhatItWritesAndRefusesWhatThePacksReaderRefuses) {
  PackWork work = mixed_pack();
  work.title = "Mixed";
  work.author = "A. Player";
  work.levels[1].title = "Second";
  const std::string text = launcher::pack_file_text(pack_of_work(work));
  const PackWork again = read_pack_work(text, "mixed.vortanpack");
  EXPECT_EQ(order(again), order(work));
  EXPECT_EQ(again.levels[1].title, "Second");
  EXPECT_EQ(again.levels[2].place, LevelPlace::UNBEATABLE);
  EXPECT_EQ(again.levels[3].place, LevelPlace::PRACTICE);
  try {
    read_pack_work(text.substr(0, text.size() - 6), "cut.vortanpack");
    FAIL() << "a pack without its end was read";
  } catch (const ServiceError& error) {
    EXPECT_EQ(error.text(), "cut.vortanpack: is damaged: it ends without its [end] line (cut short?)");
  }
}

}  // namespace
}  // namespace vortan::editor
