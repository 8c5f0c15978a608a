#include "logo/logo.hpp"

#include "logo/frame_delay.hpp"
#include "logo/logo_sequence.hpp"
#include "vortan/program.hpp"

namespace vortan::logo {

void logo_program(Services& services) {
  try {
    play_logo(services);
  } catch (const QuitRequested&) {
    // A closed window leaves the way a key does.
    restore_text_screen(services);
  }
}

int run_logo(Services& services) { return run_program(services, logo_program); }

}  // namespace vortan::logo
