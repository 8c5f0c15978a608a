/*
 * Turns a level's text into a report by writing it to a folder of its own, loading it there
 * through the game's loader and holding the result against the rules. The file entry point reads
 * the bytes and hands them to the text one. A level the loader refuses ends with that one finding,
 * because the rules need a loaded state. Otherwise the pictures are drawn first, and the checks
 * then add to one shared Problems, which becomes the report at the end.
 */
#include "levelcheck/check_level.hpp"

#include <fstream>
#include <iterator>
#include <string>

#include "game/assets/level_loader.hpp"
#include "game/assets/sprites.hpp"
#include "levelcheck/level_rules.hpp"
#include "levelcheck/quiet_backend.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::levels {

namespace {

// A folder of its own for one check: the level is written in as level 1, so
// any text can be loaded the way the game loads "levels\level1".
class LevelFolder {
 public:
  explicit LevelFolder(std::string_view text) {
    std::filesystem::create_directories(folder_.path() / "levels");
    std::ofstream(folder_.path() / "levels" / "level1", std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const std::filesystem::path& root() const { return folder_.path(); }

 private:
  TemporaryFolder folder_{"levelcheck"};
};

}  // namespace

LevelReport check_level_file(const std::filesystem::path& path, const std::filesystem::path& data_directory,
                             const CheckOptions& options) {
  std::ifstream file(path, std::ios::binary);
  // A directory can open as a stream on some systems, so the stream's state alone does not prove
  // there is a file to read.
  if (!std::filesystem::is_regular_file(path) || !file) {
    LevelReport report;
    report.problems.push_back({0, "", "File not found"});
    return report;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return check_level_text(text, data_directory, options);
}

LevelReport check_level_text(std::string_view text, const std::filesystem::path& data_directory,
                             const CheckOptions& options) {
  LevelReport report;
  LevelFolder folder(text);
  // The scratch screen takes the trial drawing and hazard runs, so the loaded level's own pixels
  // stay as the loader left them.
  QuietBackend backend, scratch_backend;
  Services services(backend, "", FilePlaces{folder.root(), data_directory});
  Services scratch(scratch_backend, "", FilePlaces{folder.root(), data_directory});
  services.enter_graphics_screen();
  scratch.enter_graphics_screen();
  game::Game g{services};
  g.state.sound_on = 0;
  game::load_sprites(g);

  const LevelRecords records = read_level_records(services, "levels\\level1");
  Problems problems(records);
  try {
    game::load_level(g, 1);
    report.loaded = true;
  } catch (const ServiceError& error) {
    // The loader names the record in its detail: "levels\level1, record 3,
    // line 4" (and what the service was doing); say it for this file.
    std::string detail = error.detail();
    for (const std::string copied : {"levels\\level1, ", "levels\\level1 "}) {
      for (std::size_t at = detail.find(copied); at != std::string::npos; at = detail.find(copied)) {
        detail.erase(at, copied.size());
      }
    }
    report.problems.push_back({0, detail, "the game refuses the level: " + error.text()});
    return report;
  }
  const std::vector<ObjectPicture> pictures = draw_object_pictures(g, records, scratch);
  const LoadedLevel level{g, records, pictures};
  check_start_and_exit(level, problems);
  check_cannon_tracks(level, problems);
  check_quad_routes(level, problems);
  check_terminals(level, problems);
  check_cards(level, problems);
  check_fields(level, problems);
  check_overlaps(level, problems);
  check_hazard_paths(level, scratch, problems);
  check_shot_lines(level, scratch, problems);
  // Stays 0 in a report whose level was refused.
  report.states = check_player_states(level, scratch, problems, options.count_every_hit);
  report.problems = problems.take();
  return report;
}

}  // namespace vortan::levels
