#include "title/title.hpp"

#include "title/title_sequence.hpp"
#include "vortan/program.hpp"

namespace vortan::title {

bool has_start_token(std::string_view command_line) { return command_line == TITLE_START_TOKEN; }

void title_program(Services& services) {
  if (!has_start_token(services.command_line())) {
    // The message belongs on the text screen; a launcher may have left the
    // graphics screen up from the program before.
    if (services.machine().mode != ScreenMode::TEXT) services.enter_text_screen();
    services.print_text(MISSING_TOKEN_MESSAGE, Ending::NEWLINE);
    return;
  }
  try {
    play_title(services);
  } catch (const QuitRequested&) {
    // A closed window leaves the way a key does.
    services.clear_screen();
  }
}

int run_title(Services& services) { return run_program(services, title_program); }

}  // namespace vortan::title
