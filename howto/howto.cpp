#include "howto/howto.hpp"

#include "howto/viewer.hpp"
#include "vortan/program.hpp"

namespace vortan::howto {

void show_instructions(Services& services, Leave leave) {
  Viewer viewer = start_instructions(services);
  viewer.esc_leaves = leave == Leave::SPACE_OR_ESC;
  try {
    view_instructions(viewer);
  } catch (const QuitRequested&) {
    // A closed window ends the viewer like the space bar does.
  }
  reset_text_screen(services, COLOUR_GREY);
}

int run_howto(Services& services, Leave leave) {
  return run_program(services, [leave](Services& s) { show_instructions(s, leave); });
}

}  // namespace vortan::howto
