// The figures a route script's first line records of its run: main-loop
// passes until the exit asks for the code and those the player stood where
// the pass before left it, the times health was lost and how much, deaths,
// and the lives and health when the code is asked.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace vortan::routes {

struct RouteFigures {
  long passes = 0, standing = 0;
  int hits = 0, health_lost = 0, deaths = 0, lives = 0, health = 0;
  friend bool operator==(const RouteFigures&, const RouteFigures&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const RouteFigures& f) {
  return out << f.passes << " passes (" << f.standing << " standing), " << f.hits << " hits, " << f.health_lost
             << " health lost, " << f.deaths << " deaths; " << f.lives << " lives and " << f.health
             << " health at the exit";
}

// The shipped route of a level.
inline std::filesystem::path route_script(int level) {
  return std::filesystem::path(VORTAN_FIXTURES_DIR).parent_path() / "routes" /
         ("level" + std::to_string(level) + ".script");
}

// What the first line of a route script says its run does.
inline std::optional<RouteFigures> header_figures(const std::filesystem::path& script) {
  std::ifstream file(script);
  std::string header;
  std::getline(file, header);
  RouteFigures f;
  int level = 0;
  if (std::sscanf(header.c_str(),
                  "# The route of level %d, made by make_routes: %ld passes (%ld standing), %d hits, %d health lost, "
                  "%d deaths; "
                  "%d lives and %d health at the exit.",
                  &level, &f.passes, &f.standing, &f.hits, &f.health_lost, &f.deaths, &f.lives, &f.health) != 8) {
    return std::nullopt;
  }
  return f;
}

}  // namespace vortan::routes
