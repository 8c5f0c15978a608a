// The logo's pauses, counted in display refreshes, and its way out on a key.
#pragma once

#include "vortan/services.hpp"

namespace vortan::logo {

// Waits for t x 70 display refreshes (single precision, counting k = 1, 2, ...
// while k <= n, so 0.02 s is one refresh and 0.08 s five), then looks at the
// keyboard queue once: a waiting key is taken and the program ends on a
// cleared 80x25 text screen (throws ProgramEnd{0}).
void frame_delay(Services& services, float seconds);

// Back to the cleared 80-column text screen: the end of the key path, and of a
// closed window.
void restore_text_screen(Services& services);

}  // namespace vortan::logo
