// Objects that share pixels on the loaded level.
#include <algorithm>
#include <map>
#include <utility>

#include "levelcheck/level_rules.hpp"

namespace vortan::levels {

namespace {

bool allowed_together(const ObjectPicture& a, const ObjectPicture& b) {
  if (a.role == Role::WALL && b.role == Role::WALL) return true;
  if (a.role == Role::FIELD && b.role == Role::FIELD) return true;
  if (a.record != 0 && a.record == b.record) return true;  // a card and its square, the player and its box
  if (a.hazard != 0 && a.hazard == b.hazard) return true;  // a hazard and its guard box
  auto either = [&](Role x, Role y) { return (a.role == x && b.role == y) || (a.role == y && b.role == x); };
  return either(Role::CARD_AREA, Role::PLAYER_BOX);
}

bool is_meaningful(int colour) { return !colour_meaning(colour).empty(); }

}  // namespace

void check_overlaps(const LoadedLevel& level, Problems& problems) {
  const auto& pictures = level.pictures;
  const Machine& screen = level.game.services.machine();  // as load_level left it
  const OwnerGrid grid = lay_pictures(pictures, [](const ObjectPicture&) { return true; });
  // For each pair of objects that meet, the first pixel where they do, or
  // better the first where the mix means something to the player.
  struct Meeting {
    int x = 0, y = 0, colour = 0;
  };
  std::map<std::pair<int, int>, Meeting> meetings;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      const auto i = static_cast<std::size_t>(grid.at(x, y));
      const int n = std::min<int>(grid.count[i], OwnerGrid::KEPT);
      for (int j = 0; j < n; ++j) {
        for (int k = j + 1; k < n; ++k) {
          const int a = grid.owners[i][static_cast<std::size_t>(j)] - 1,
                    b = grid.owners[i][static_cast<std::size_t>(k)] - 1;
          const ObjectPicture& pa = pictures[static_cast<std::size_t>(a)];
          const ObjectPicture& pb = pictures[static_cast<std::size_t>(b)];
          if (allowed_together(pa, pb)) continue;
          // Two images mix by XOR; an image and a line or box give what
          // the screen shows, unless the line was drawn over the image.
          const int ca = grid.colours[i][static_cast<std::size_t>(j)],
                    cb = grid.colours[i][static_cast<std::size_t>(k)];
          const bool both = pa.role == Role::IMAGE && pb.role == Role::IMAGE;
          const bool one = (pa.role == Role::IMAGE) != (pb.role == Role::IMAGE);
          const int line_colour = pa.role == Role::IMAGE ? cb : ca;
          const int colour = both ? (ca ^ cb) : screen.pixel(x, y);
          const bool mixed = (both || (one && colour != line_colour)) && is_meaningful(colour);
          auto [it, fresh] = meetings.try_emplace({a, b}, Meeting{x, y, mixed ? colour : 0});
          if (!fresh && it->second.colour == 0 && mixed) it->second = Meeting{x, y, colour};
        }
      }
    }
  }
  for (const auto& [pair, m] : meetings) {
    const ObjectPicture& a = pictures[static_cast<std::size_t>(pair.first)];
    const ObjectPicture& b = pictures[static_cast<std::size_t>(pair.second)];
    std::string message = a.name + " and " + b.name + " share the pixel " + place_text(m.x, m.y);
    if (m.colour != 0) {
      message += ", where the XOR makes colour " + std::to_string(m.colour) + ", which " + colour_meaning(m.colour);
    } else if (a.role == Role::FIELD || b.role == Role::FIELD) {
      message += ": switching the field off erases what lies under it";
    }
    problems.add(b.record != 0 ? b.record : a.record, message);
  }
  // Colours that mean something, inside images that are not meant to have
  // them: a cannon that blocks like a wall, a card that starts a terminal.
  for (const ObjectPicture& p : pictures) {
    if (p.role != Role::IMAGE) continue;
    const bool terminal = p.name.rfind("terminal", 0) == 0, exit = p.name == "exit pass";
    for (const Pixel& px : p.pixels) {
      const bool meant = (terminal && px.colour == game::COLOUR_TERMINAL) || (exit && px.colour == game::COLOUR_EXIT);
      if (!meant && is_meaningful(px.colour)) {
        problems.add(p.record, "the image of " + p.name + " has colour " + std::to_string(px.colour) + " at " +
                                   place_text(px.x, px.y) + ", which " + colour_meaning(px.colour));
        break;
      }
    }
  }
}

}  // namespace vortan::levels
