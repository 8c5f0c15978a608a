// vortan-first-run NAME: prints the bytes a new player's file of that name
// starts with ("GFX\SM.gfx", "game.dat", "speed.dat"), for the scripts that
// lay out a player's folder. Status 2 for a name that is none of them.
#include <cctype>
#include <cstdio>
#include <string>

#include "player_files/player_files.hpp"

int main(int argc, char** argv) {
  using namespace vortan::player_files;
  if (argc != 2) {
    std::fputs("usage: vortan-first-run NAME (one of:", stderr);
    for (const FirstRunFile& file : first_run_files()) std::fprintf(stderr, " %s", std::string(file.name).c_str());
    std::fputs(")\n", stderr);
    return 2;
  }
  for (const FirstRunFile& file : first_run_files()) {
    // A script may spell the folder with "/" and the letters in any case.
    std::string wanted = argv[1], name(file.name);
    for (char& c : wanted) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (wanted == name) {
      std::fwrite(file.bytes.data(), 1, file.bytes.size(), stdout);
      return 0;
    }
  }
  std::fprintf(stderr, "vortan-first-run: %s is not a file a new player starts with\n", argv[1]);
  return 2;
}
