// The second build of the game program, installed as vortan1-preview: no
// start files, the intro of level 0, then level 25's file played as level 1.
#include "game/core/program_entry.hpp"
#include "vortan/program.hpp"

int main(int argc, char** argv) {
  return vortan::program_main(argc, argv, "Vortan preview", [](vortan::Services& services) {
    vortan::game::play_game(services, vortan::game::Build::SECOND);
  });
}
