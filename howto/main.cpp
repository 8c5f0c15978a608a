// The standalone instructions program.
#include "howto/howto.hpp"
#include "vortan/program.hpp"

int main(int argc, char** argv) {
  // The lambda takes the default Leave::SPACE, so Esc does nothing here.
  return vortan::program_main(argc, argv, "HOWTO", [](vortan::Services& s) { vortan::howto::show_instructions(s); });
}
