// Shots and what they are drawn over. A new shot is drawn in XOR mode where
// it starts and its first step erases those five pixels: over a wall, a
// terminal, a card, the exit or a guard box it wears them away for good,
// over a field it leaves a gap until the next redraw. A shot in flight moves
// only over empty floor and fields, and each field it flies through keeps a
// gap for a while. Every place a hazard can stand is tried, with every field
// drawn, on or off, and every place where it happens is named.
#include <map>
#include <set>

#include "game/hazards/cannons.hpp"
#include "levelcheck/hazard_travel.hpp"
#include "levelcheck/level_rules.hpp"

namespace vortan::levels {

namespace {

std::string object_name(const ObjectPicture& p) {
  return p.role == Role::WALL ? "the wall of record " + std::to_string(p.record) : p.name;
}

}  // namespace

void check_shot_lines(const LoadedLevel& level, Services& scratch, Problems& problems) {
  const game::GameState& st = level.game.state;
  const auto& pictures = level.pictures;
  // What a shot must not be drawn over: walls, fields, terminals, cards, the
  // exit and the guard boxes, whoever they belong to.
  // The cards the per-pass refresh draws again are left out: what a shot
  // erases of them comes back at once.
  const OwnerGrid kept = lay_pictures(pictures, [&](const ObjectPicture& p) {
    return p.role == Role::WALL || p.role == Role::FIELD || (p.role == Role::GUARD_BOX && !p.moving_hazard) ||
           (p.role == Role::IMAGE && p.hazard == 0 && p.name != "the player" && !redrawn_card(p, level.records));
  });
  // What stops a shot in flight: every picture that stays where it is
  // (walls, images, guard boxes), but not the player, a travelling hazard or
  // a card, which the player takes away.
  std::set<int> card_records;
  for (const ObjectPicture& p : pictures) {
    if (p.role == Role::CARD_AREA) card_records.insert(p.record);
  }
  const OwnerGrid fixed = lay_pictures(pictures, [&card_records](const ObjectPicture& p) {
    return !p.moving_hazard && p.role != Role::PLAYER_BOX && p.role != Role::CARD_AREA && p.role != Role::FIELD &&
           p.name != "the player" && !(p.role == Role::IMAGE && card_records.count(p.record) > 0);
  });
  std::vector<int> field_at(SCREEN_WIDTH * SCREEN_HEIGHT, -1);  // the first field drawn on each pixel
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (pictures[i].role != Role::FIELD) continue;
    for (const Pixel& px : pictures[i].pixels) {
      int& f = field_at[static_cast<std::size_t>(px.y * SCREEN_WIDTH + px.x)];
      if (f < 0) f = static_cast<int>(i);
    }
  }
  auto stops_shot = [&](int x, int y) {
    return x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT ||
           fixed.count[static_cast<std::size_t>(fixed.at(x, y))] > 0;
  };
  auto report = [&](bool cannon, int index, std::string message) {
    if (cannon) problems.add_for(is_cannon_kind, index, std::move(message));
    else problems.add_for([](float kind) { return kind == KIND_QUAD; }, index, std::move(message));
  };
  auto check = [&](bool cannon, int index, int own_hazard, const std::vector<std::pair<int, int>>& places) {
    // For each shot and object: the first pixel, and the places it fires
    // from that draw it over the object (or fly it through the field).
    struct Touch {
      std::pair<int, int> pixel;
      std::vector<int> places;
    };
    std::map<std::pair<std::string, int>, Touch> starts, crossings;
    const std::size_t count = places.size() > 1 ? places.size() - 1 : places.size();  // the last repeats
    for (std::size_t i = 0; i < count; ++i) {
      const auto& [x, y] = places[i];
      for (const ShotStart& shot : shot_starts(st, cannon, index, x, y)) {
        const SpriteImage& image = st.sprite(shot.image);
        std::set<int> seen;
        for (int row = 0; row < image.height; ++row) {
          for (int column = 0; column < image.width; ++column) {
            const int px = shot.x + column, py = shot.y + row;
            if (image.pixels[static_cast<std::size_t>(row * image.width + column)] == 0) continue;
            if (px < 0 || px >= SCREEN_WIDTH || py < 0 || py >= SCREEN_HEIGHT) continue;
            const auto at_pixel = static_cast<std::size_t>(kept.at(px, py));
            for (int k = 0; k < std::min<int>(kept.count[at_pixel], OwnerGrid::KEPT); ++k) {
              const int object = kept.owners[at_pixel][static_cast<std::size_t>(k)] - 1;
              if (pictures[static_cast<std::size_t>(object)].hazard == own_hazard && own_hazard != 0) continue;
              if (!seen.insert(object).second) continue;
              Touch& t = starts.try_emplace({shot.what, object}, Touch{{px, py}, {}}).first->second;
              t.places.push_back(static_cast<int>(i));
            }
          }
        }
        // Its flight, one pixel ahead at a time, until something stops it.
        const game::ShotPixel first =
            game::shot_pixel_ahead(static_cast<float>(shot.x), static_cast<float>(shot.y), shot.direction);
        int ax = static_cast<int>(first.x), ay = static_cast<int>(first.y);
        const int dx = shot.direction == game::DIR_LEFT ? -1 : shot.direction == game::DIR_RIGHT ? 1 : 0;
        const int dy = shot.direction == game::DIR_UP ? -1 : shot.direction == game::DIR_DOWN ? 1 : 0;
        std::set<int> crossed;
        for (; !stops_shot(ax, ay); ax += dx, ay += dy) {
          const int f = field_at[static_cast<std::size_t>(ay * SCREEN_WIDTH + ax)];
          if (f < 0 || !crossed.insert(f).second) continue;
          Touch& t = crossings.try_emplace({shot.what, f}, Touch{{ax, ay}, {}}).first->second;
          t.places.push_back(static_cast<int>(i));
        }
      }
    }
    for (const auto& [key, t] : starts) {
      const ObjectPicture& p = pictures[static_cast<std::size_t>(key.second)];
      const bool field = p.role == Role::FIELD;
      report(cannon, index,
             std::string(key.first) + " starts on " + object_name(p) + " at " +
                 place_text(t.pixel.first, t.pixel.second) +
                 (field ? ": each shot leaves a gap in the field" : ": each shot erases its pixels for good") +
                 "; it does so fired from " + places_text(places, t.places));
    }
    for (const auto& [key, t] : crossings) {
      report(cannon, index,
             std::string(key.first) + " flies through " + object_name(pictures[static_cast<std::size_t>(key.second)]) +
                 " at " + place_text(t.pixel.first, t.pixel.second) +
                 ": each shot leaves a gap in the field; it does so fired from " + places_text(places, t.places));
    }
  };
  for (const ObjectPicture& p : pictures) {
    if (p.role != Role::IMAGE || p.hazard == 0) continue;
    const bool cannon = p.hazard > 0;
    const int index = cannon ? p.hazard : -p.hazard;
    if (p.moving_hazard) {
      check(cannon, index, p.hazard, follow_hazard(level.game, cannon, index, scratch).places);
    } else if (cannon) {
      const game::Cannon& c = st.cannons[static_cast<std::size_t>(index)];
      check(cannon, index, p.hazard, {{c.x, c.y}});
    } else {
      const game::QuadCannon& q = st.quad_cannons[static_cast<std::size_t>(index)];
      check(cannon, index, p.hazard, {{q.x, q.y}});
    }
  }
}

}  // namespace vortan::levels
