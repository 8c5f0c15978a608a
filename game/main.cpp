// VORTAN1, the game program, as the launcher starts it.
#include "game/core/program_entry.hpp"
#include "vortan/program.hpp"

int main(int argc, char** argv) {
  return vortan::program_main(argc, argv, "Vortan", [](vortan::Services& services) {
    vortan::game::play_game(services, vortan::game::Build::MAIN);
  });
}
