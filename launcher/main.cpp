// vortan, the launcher: the logo, the title and the menu of the game.
#include <string>
#include <vector>

#include "launcher/launcher.hpp"

int main(int argc, char** argv) {
  return vortan::launcher::launcher_main(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
