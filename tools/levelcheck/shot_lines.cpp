// Shots and the lines of the level: a shot first drawn over a wall or field
// line erases its pixels when it ends (a wall for good), and one that flies
// through a field leaves a gap in it until the next redraw. Every place a
// hazard can stand is tried, with every field drawn, on or off.
#include <set>

#include "levelcheck/hazard_travel.hpp"
#include "levelcheck/level_rules.hpp"

namespace vortan::levels {

namespace {

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

struct Line {
  int record = 0;
  std::string name;  // "the wall of record 12", "force field 2"
  bool field = false;
};

}  // namespace

void check_shot_lines(const LoadedLevel& level, Services& scratch, Problems& problems) {
  const game::GameState& st = level.game.state;
  // Which line owns each pixel: the first drawn there.
  std::vector<Line> lines;
  std::vector<int> owner(SCREEN_WIDTH * SCREEN_HEIGHT, -1);
  for (const ObjectPicture& p : level.pictures) {
    if (p.role != Role::WALL && p.role != Role::FIELD) continue;
    const bool field = p.role == Role::FIELD;
    lines.push_back({p.record, field ? p.name : "the wall of record " + std::to_string(p.record), field});
    for (const Pixel& px : p.pixels) {
      int& o = owner[static_cast<std::size_t>(px.y * SCREEN_WIDTH + px.x)];
      if (o < 0) o = static_cast<int>(lines.size()) - 1;
    }
  }
  // What else stops a shot: every picture that stays where it is (walls,
  // images, guard boxes), but not the player, a travelling hazard or a card,
  // which the player takes away.
  std::set<int> card_records;
  for (const ObjectPicture& p : level.pictures) {
    if (p.role == Role::CARD_AREA) card_records.insert(p.record);
  }
  const OwnerGrid fixed = lay_pictures(level.pictures, [&card_records](const ObjectPicture& p) {
    return !p.moving_hazard && p.role != Role::PLAYER_BOX && p.role != Role::CARD_AREA && p.role != Role::FIELD &&
           p.name != "the player" && !(p.role == Role::IMAGE && card_records.count(p.record) > 0);
  });
  auto line_at = [&](int x, int y) -> const Line* {
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return nullptr;
    const int o = owner[static_cast<std::size_t>(y * SCREEN_WIDTH + x)];
    return o < 0 ? nullptr : &lines[static_cast<std::size_t>(o)];
  };
  auto stops_shot = [&](int x, int y) {
    return x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT ||
           fixed.count[static_cast<std::size_t>(fixed.at(x, y))] > 0;
  };
  auto report = [&](bool cannon, int index, std::string message) {
    if (cannon) problems.add_for(is_cannon_kind, index, std::move(message));
    else problems.add_for([](float kind) { return kind == KIND_QUAD; }, index, std::move(message));
  };
  auto check = [&](bool cannon, int index, const std::vector<std::pair<int, int>>& places) {
    std::set<std::string> said;  // one finding of each kind per shot of a hazard
    for (const auto& [x, y] : places) {
      for (const ShotStart& shot : shot_starts(st, cannon, index, x, y)) {
        const bool vertical = shot.direction <= 2;
        // The five pixels it is first drawn on.
        for (int i = 0; i < 5; ++i) {
          const int px = shot.x + (vertical ? 0 : i), py = shot.y + (vertical ? i : 0);
          const Line* line = line_at(px, py);
          if (line == nullptr || !said.insert(std::string(shot.what) + " starts").second) continue;
          report(
              cannon, index,
              "at " + at(x, y) + " " + shot.what + " starts on " + line->name + " at " + at(px, py) +
                  (line->field ? ": each shot leaves a gap in the field" : ": each shot erases wall pixels for good"));
        }
        // Its flight, one pixel ahead at a time, until something stops it.
        int ax = shot.direction == 3 ? shot.x - 1 : shot.direction == 4 ? shot.x + 5 : shot.x;
        int ay = shot.direction == 1 ? shot.y - 1 : shot.direction == 2 ? shot.y + 5 : shot.y;
        const int dx = shot.direction == 3 ? -1 : shot.direction == 4 ? 1 : 0;
        const int dy = shot.direction == 1 ? -1 : shot.direction == 2 ? 1 : 0;
        for (; !stops_shot(ax, ay); ax += dx, ay += dy) {
          const Line* line = line_at(ax, ay);
          if (line == nullptr || !said.insert(std::string(shot.what) + " crosses").second) continue;
          report(cannon, index,
                 "at " + at(x, y) + " " + shot.what + " flies through " + line->name + " at " + at(ax, ay) +
                     ": each shot leaves a gap in the field");
        }
      }
    }
  };
  for (const ObjectPicture& p : level.pictures) {
    if (p.role != Role::IMAGE || p.hazard == 0) continue;
    const bool cannon = p.hazard > 0;
    const int index = cannon ? p.hazard : -p.hazard;
    if (p.moving_hazard) {
      check(cannon, index, follow_hazard(level.game, cannon, index, scratch).places);
    } else if (cannon) {
      check(cannon, index,
            {{st.cannons[static_cast<std::size_t>(index)].x, st.cannons[static_cast<std::size_t>(index)].y}});
    } else {
      check(cannon, index,
            {{st.quad_cannons[static_cast<std::size_t>(index)].x, st.quad_cannons[static_cast<std::size_t>(index)].y}});
    }
  }
}

}  // namespace vortan::levels
