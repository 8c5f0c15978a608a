// Every level's lesson is required, not optional. The table names, for each
// level, what it teaches and the objects that teach it, and proves that a
// player cannot do without them:
// - a terminal (with the card it needs and the fields it switches) is needed
//   when the level without it leaves the exit out of reach, by the level
//   checker's search over every state a player can make;
// - cannons are in the way when every way to the exit crosses their fire:
//   the level with every pixel their shots fly over walled off leaves the
//   exit out of reach;
// - hazards are in the way when a player who walks the route without dodging
//   is hit, and is hit less often on the level without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "levelcheck/check_level.hpp"
#include "routes/route_run.hpp"
#include "tests/support/files.hpp"
#include "tests/support/temporary_folder.hpp"

namespace vortan::levels {
namespace {

const std::filesystem::path DATA = VORTAN_SOURCE_DATADIR;

enum class Kind { TERMINAL, CANNON, QUAD, CANNON_FIRE };

struct Lesson {
  int level;
  const char* lesson;
  Kind kind;                 // what teaches it
  std::vector<int> objects;  // their numbers in the level (1-based, in file order)
};

void PrintTo(const Lesson& l, std::ostream* os) { *os << "level " << l.level << ": " << l.lesson; }

using Record = std::vector<int>;

std::vector<Record> read_records(const std::filesystem::path& path) {
  std::vector<Record> records;
  for (std::string line : test_support::read_lines(path)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    Record r;
    std::stringstream fields(line);
    std::string value;
    while (std::getline(fields, value, ',')) r.push_back(static_cast<int>(std::stod(value)));
    records.push_back(r);
  }
  return records;
}

bool is_terminal(const Record& r) { return r.size() > 1 && r[1] == 1 && (r[0] == 13 || r[0] == 6); }
bool is_of(const Record& r, Kind kind) {
  if (r.size() < 2 || r[1] != 1) return false;
  if (kind == Kind::TERMINAL) return is_terminal(r);
  if (kind == Kind::CANNON) return r[0] >= 1 && r[0] <= 4;
  return r[0] == 10;
}

// A terminal's three link lists (fields, cannons, quads): a count, then the
// numbers, or a single 0 when the count is 0.
std::vector<std::vector<int>> terminal_links(const Record& r) {
  std::vector<std::vector<int>> links;
  std::size_t i = 5;
  for (int list = 0; list < 3; ++list) {
    const int count = r.at(i);
    links.emplace_back(r.begin() + static_cast<long>(i) + 1, r.begin() + static_cast<long>(i) + 1 + count);
    i += 1 + static_cast<std::size_t>(count > 0 ? count : 1);
  }
  return links;
}

Record with_links(const Record& r, const std::vector<std::vector<int>>& links) {
  Record out(r.begin(), r.begin() + 5);
  for (const auto& list : links) {
    out.push_back(static_cast<int>(list.size()));
    if (list.empty()) out.push_back(0);
    out.insert(out.end(), list.begin(), list.end());
  }
  return out;
}

// The level without object `number` of `kind`: terminals that switched it
// lose the link, and the objects of its kind after it move up one number.
std::vector<Record> without(std::vector<Record> records, Kind kind, int number) {
  std::vector<Record> out;
  int seen = 0;
  for (Record r : records) {
    if (is_of(r, kind) && ++seen == number) continue;
    if (kind != Kind::TERMINAL && is_terminal(r)) {
      auto links = terminal_links(r);
      auto& list = links[kind == Kind::CANNON ? 1 : 2];
      std::vector<int> kept;
      for (int v : list) {
        if (v != number) kept.push_back(v > number ? v - 1 : v);
      }
      list = kept;
      r = with_links(r, links);
    }
    if (kind == Kind::QUAD && is_of(r, Kind::QUAD) && r[2] > number) --r[2];
    out.push_back(r);
  }
  return out;
}

// A data folder holding the shipped pictures and the given level file.
struct DataWith {
  test_support::TemporaryFolder folder{"lesson"};
  std::filesystem::path level;

  DataWith(int number, const std::vector<Record>& records) {
    std::filesystem::create_directory_symlink(std::filesystem::absolute(DATA / "GFX"), folder / "GFX");
    std::string text;
    for (const Record& r : records) {
      for (std::size_t i = 0; i < r.size(); ++i) text.append(i ? "," : "").append(std::to_string(r[i]));
      text += "\r\n";
    }
    level = folder / "levels" / ("level" + std::to_string(number));
    test_support::write_file(level, text);
  }
};

// The first line (wall or field) across the shot's way from `from` on, in
// the shot's direction along one axis; `limit` when none is.
int first_line(const std::vector<Record>& records, bool vertical_shot, int at, int from, int step, int limit) {
  int nearest = limit;
  for (const Record& r : records) {
    if (r.size() < 6 || r[1] != 1 || (r[0] != 0 && r[0] != 7)) continue;
    // A vertical shot meets horizontal lines, a horizontal one vertical lines.
    const bool across = vertical_shot ? r[3] == r[5] : r[2] == r[4];
    if (!across) continue;
    const int low = vertical_shot ? std::min(r[2], r[4]) : std::min(r[3], r[5]);
    const int high = vertical_shot ? std::max(r[2], r[4]) : std::max(r[3], r[5]);
    const int where = vertical_shot ? r[3] : r[2];
    if (at < low || at > high) continue;
    if ((where - from) * step >= 0 && (where - nearest) * step < 0) nearest = where;
  }
  return nearest;
}

// The level with the lines of fire of the listed cannons walled off. A
// cannon facing up or down fires when the player's x is from its own x to 11
// more, and its shot, five to the right of the cannon's x, meets a player
// whose x is up to 7 less: so a player whose x is from the cannon's x to 5
// more is fired on and hit (the same across for cannons facing left and
// right, with y). Over the cannon's places along its track these x make one
// range (a standing cannon has one place, unless a terminal starts it); wall
// lines down the shots' way, at most 8 apart, keep the player out of exactly
// that range, up to the wall or field that ends the shots.
std::vector<Record> fire_walled(const std::vector<Record>& records, const std::vector<int>& cannons) {
  std::vector<Record> out = records;
  out.pop_back();  // the end record goes last again
  int seen = 0;
  for (const Record& r : records) {
    if (!is_of(r, Kind::CANNON)) continue;
    ++seen;
    if (std::find(cannons.begin(), cannons.end(), seen) == cannons.end()) continue;
    const int kind = r[0];  // 1 up, 2 down, 3 left, 4 right
    const bool vertical_shot = kind <= 2;
    // A standing cannon stays where it is unless a terminal starts it.
    bool switched = false;
    for (const Record& t : records) {
      if (!is_terminal(t)) continue;
      const auto links = terminal_links(t);
      switched = switched || std::find(links[1].begin(), links[1].end(), seen) != links[1].end();
    }
    const bool standing = r[6] == 0 && !switched;
    // The cannon's places along its track, inside its ends.
    const int a = vertical_shot ? r[2] : r[3], b = vertical_shot ? r[4] : r[5];
    const int low = standing ? a : std::min(a, b) + 1, high = standing ? a : std::max(a, b) - 1;
    const int base = vertical_shot ? r[3] : r[2];  // the cannon's y, or its x
    const int step = kind == 1 || kind == 3 ? -1 : 1;
    const int start = step < 0 ? base - 1 : base + 8;  // the first pixel past the cannon's image
    // A wall line at `at` keeps out the players from `at` - 7 to `at`.
    std::vector<int> lines;
    for (int at = low + 7; at < high + 5; at += 8) lines.push_back(at);
    lines.push_back(std::max(high + 5, low + 7));
    for (int at : lines) {
      const int end = first_line(records, vertical_shot, at, start, step, step < 0 ? 0 : 319) - step;
      if ((end - start) * step < 0) continue;
      if (vertical_shot) out.push_back({0, 1, at, start, at, end});
      else out.push_back({0, 1, start, at, end, at});
    }
  }
  out.push_back(records.back());
  return out;
}

std::filesystem::path level_file(int level) { return DATA / "levels" / ("level" + std::to_string(level)); }

bool exit_out_of_reach(const LevelReport& report) {
  for (const Problem& p : report.problems) {
    if (p.message.find("never reach the exit") != std::string::npos) return true;
  }
  return false;
}

int hits_without_dodging(int level, const std::filesystem::path& data) {
  routes::DriverSettings settings;
  settings.lookahead_passes = 0;
  const routes::RouteStats s = routes::make_route(level, data, settings).stats;
  EXPECT_TRUE(s.finished) << "level " << level << ": " << s.failure;
  return s.hits + 10 * s.deaths;
}

class LessonTest : public ::testing::TestWithParam<Lesson> {};

TEST_P(LessonTest, IsRequired) {
  const Lesson& l = GetParam();
  const std::vector<Record> records = read_records(level_file(l.level));
  ASSERT_FALSE(records.empty());
  if (l.kind == Kind::CANNON_FIRE) {
    EXPECT_FALSE(exit_out_of_reach(check_level_file(level_file(l.level), DATA)));
    const DataWith data(l.level, fire_walled(records, l.objects));
    const LevelReport report = check_level_file(data.level, DATA);
    EXPECT_TRUE(exit_out_of_reach(report)) << "level " << l.level << " is beaten without crossing the cannons' fire";
    return;
  }
  if (l.kind == Kind::TERMINAL) {
    // The level as shipped is sound; without any one of these terminals the
    // exit is out of reach.
    EXPECT_FALSE(exit_out_of_reach(check_level_file(level_file(l.level), DATA)));
    for (int t : l.objects) {
      const DataWith data(l.level, without(records, Kind::TERMINAL, t));
      const LevelReport report = check_level_file(data.level, DATA);
      EXPECT_TRUE(report.loaded);
      EXPECT_TRUE(exit_out_of_reach(report)) << "level " << l.level << " without terminal " << t << " is still beaten";
    }
    return;
  }
  std::vector<Record> reduced = records;
  for (auto it = l.objects.rbegin(); it != l.objects.rend(); ++it) reduced = without(reduced, l.kind, *it);
  const int hits = hits_without_dodging(l.level, DATA);
  const DataWith data(l.level, reduced);
  const int hits_without_them = hits_without_dodging(l.level, data.folder.path());
  EXPECT_GT(hits, hits_without_them) << "level " << l.level << ": " << hits << " hits without dodging, "
                                     << hits_without_them << " without the hazards that teach it";
}

const Kind T = Kind::TERMINAL, C = Kind::CANNON, Q = Kind::QUAD, F = Kind::CANNON_FIRE;

INSTANTIATE_TEST_SUITE_P(
    Levels, LessonTest,
    ::testing::Values(
        Lesson{1, "an access card, a terminal that opens a force field", T, {1}},
        Lesson{2, "a laser cannon patrolling the top of a hall", F, {1}},
        Lesson{3, "cannons above and below a hall", F, {1, 2}}, Lesson{3, "a standing cannon in its guard box", F, {3}},
        Lesson{4, "two cards for two terminals", T, {1, 2}}, Lesson{4, "cannons patrolling the side walls", F, {1, 2}},
        Lesson{5, "a quad cannon travelling round a loop", Q, {1}},
        Lesson{6, "a terminal that stops quad cannons", T, {1}},
        Lesson{7, "a terminal that opens the way and starts standing cannons", T, {1}},
        Lesson{7, "the standing cannons behind the terminal", F, {1, 2, 3}},
        Lesson{8, "one field opened, another closed, to be switched back", T, {1, 2}},
        Lesson{9, "three cards opening three gates in turn", T, {1, 2, 3}},
        Lesson{10, "cannons firing along the corridor you walk", F, {1, 2, 3, 4}},
        Lesson{11, "two quad cannons circling", Q, {1, 2}}, Lesson{12, "a hall run twice", T, {1, 2}},
        Lesson{12, "a hall lined with cannons above and below", F, {1, 2, 3, 4, 5, 6, 7, 8}},
        Lesson{13, "each gate opens with a card found in the ring before", T, {1, 2}},
        Lesson{14, "standing cannons that block the gates", T, {1, 2, 3}},
        Lesson{14, "starting them opens the way but they fire", F, {1, 2, 3, 4, 5}},
        Lesson{15, "a hub crossed by two quad cannons", Q, {1, 2}}, Lesson{15, "four arms to visit", T, {1, 2}},
        Lesson{16, "quad cannons swinging in shafts", Q, {1, 2, 3, 4}},
        Lesson{17, "locks whose two doors switch together", T, {1, 2, 3, 4, 5}},
        Lesson{18, "cannons on all four walls of one hall", F, {1, 2, 3, 4, 5, 6}},
        Lesson{19, "quad cannons swinging across the corridor", Q, {1, 2, 3}},
        Lesson{20, "five cards for five doors", T, {1, 2, 3, 4, 5}},
        Lesson{21, "a cannon on every side of the spiral", C, {1, 2, 3, 4, 5, 6, 7}},
        Lesson{22, "four quad cannons weaving between the pillars", Q, {1, 2, 3, 4}},
        Lesson{23, "terminals that each switch more than one field", T, {1, 2, 3}},
        Lesson{24, "boxed cannons that still fire upwards", F, {3, 4, 5, 6, 7, 8}},
        Lesson{24, "four terminals, nested doors", T, {1, 2, 3, 4}}, Lesson{24, "patrols over the hall", F, {1, 2}},
        Lesson{25, "a maze with gates", T, {1, 2, 3}}, Lesson{25, "a cannon watching the way out", F, {1}},
        Lesson{26, "four cards, four fields in one door", T, {1, 2, 3, 4}},
        Lesson{27, "the fort's guns face outward", F, {1, 2, 3, 4}},
        Lesson{27, "both gates of the fort, and the keep's doors", T, {1, 2, 3, 4}},
        Lesson{28, "every terminal opens the next door", T, {1, 2, 3, 4, 5, 6}},
        Lesson{28, "and wakes the boxed sentry beyond it", F, {1, 2, 3, 4, 5}},
        Lesson{29, "a quad and a cannon along every lane", F, {1, 2, 3, 4, 5}},
        Lesson{29, "a quad and a cannon along every lane", Q, {1, 2, 3, 4}},
        Lesson{30, "six cards for nine rooms", T, {1, 2, 3, 4, 5, 6}},
        Lesson{30, "guards that wake", F, {1, 2, 3, 4, 5, 6}},
        Lesson{31, "gates that open only from the lane before", T, {1, 2, 3}},
        Lesson{31, "every lane a gauntlet", F, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        Lesson{32, "practice: laser cannons to dodge", C, {1, 2, 3, 4}},
        Lesson{32, "practice: a corridor between cannons", F, {1, 2, 3, 4}},
        Lesson{33, "practice: cards, terminals and force fields", T, {1, 2, 3}},
        Lesson{34, "practice: quad cannons to dodge", Q, {1, 2, 3}}));

}  // namespace
}  // namespace vortan::levels
