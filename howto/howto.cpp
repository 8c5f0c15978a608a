#include "howto/howto.hpp"

#include "howto/viewer.hpp"
#include "vortan/program.hpp"

namespace vortan::howto {

void show_instructions(Services& services) {
  const double clock = services.clock_seconds();
  Viewer viewer{services, load_instruction_lines(), start_viewer_state(clock)};
  reset_text_screen(services, COLOUR_BLUE);
  services.set_cursor(1, 1);
  try {
    view_instructions(viewer);
  } catch (const QuitRequested&) {
    // A closed window ends the viewer like the space bar does.
  }
  reset_text_screen(services, COLOUR_GREY);
}

int run_howto(Services& services) { return run_program(services, show_instructions); }

}  // namespace vortan::howto
