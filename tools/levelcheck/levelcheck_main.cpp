// levelcheck: checks level files for everything that would make a level fail
// or misbehave in the game, and names the file and record of each finding.
//
//   levelcheck [--data DIR] [--every-hit] FILE...
//
// DIR is the folder with the pictures (GFX); by default the game's own data
// folder. --every-hit also proves each card, terminal and the exit reached
// by a walk the player is sure to survive with every hit the shots can make
// counted, the travelling hazards' too (a far longer search). Exits with 1 when any file has a problem, 2 on a usage
// error.
#include <cstdio>
#include <string>
#include <vector>

#include "levelcheck/check_level.hpp"

int main(int argc, char** argv) {
  std::filesystem::path data = vortan::default_data_directory();
  std::vector<std::string> files;
  vortan::levels::CheckOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (arg == "--every-hit") {
      options.count_every_hit = true;
    } else if (arg == "--help" || arg.empty() || (arg[0] == '-' && arg != "-")) {
      std::fprintf(stderr, "usage: levelcheck [--data DIR] [--every-hit] FILE...\n");
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: levelcheck [--data DIR] [--every-hit] FILE...\n");
    return 2;
  }
  int failed = 0;
  for (const std::string& file : files) {
    vortan::levels::LevelReport report;
    try {
      report = vortan::levels::check_level_file(file, data, options);
    } catch (const vortan::ServiceError& error) {
      report.problems.push_back({0, error.detail(), error.text()});
    }
    for (const auto& p : report.problems) {
      std::printf("%s: %s%s%s\n", file.c_str(), p.where.c_str(), p.where.empty() ? "" : ": ", p.message.c_str());
    }
    if (!report.problems.empty()) ++failed;
  }
  if (failed > 0) std::printf("%d of %zu level files have problems\n", failed, files.size());
  return failed > 0 ? 1 : 0;
}
