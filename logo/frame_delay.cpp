/*
 * Paces the logo in display refreshes and checks for a key only after each full wait, restoring
 * the text screen before ProgramEnd leaves the animation.
 */
#include "logo/frame_delay.hpp"

namespace vortan::logo {

void frame_delay(Services& services, float seconds) {
  const float refreshes = seconds * 70.0f;
  for (float k = 1.0f; k <= refreshes; k += 1.0f) {
    services.wait_display_refresh();
  }
  if (!services.read_key().empty()) {
    restore_text_screen(services);
    throw ProgramEnd{0};
  }
}

void restore_text_screen(Services& services) {
  services.enter_text_screen();
  services.set_text_width(TEXT_SCREEN_COLUMNS);
  services.clear_screen();
}

}  // namespace vortan::logo
