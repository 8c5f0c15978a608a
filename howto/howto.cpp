#include "howto/howto.hpp"

#include "howto/viewer.hpp"
#include "vortan/program.hpp"

namespace vortan::howto {

void show_instructions(Services& services) {
  Viewer viewer = start_instructions(services);
  try {
    view_instructions(viewer);
  } catch (const QuitRequested&) {
    // A closed window ends the viewer like the space bar does.
  }
  reset_text_screen(services, COLOUR_GREY);
}

int run_howto(Services& services) { return run_program(services, show_instructions); }

}  // namespace vortan::howto
