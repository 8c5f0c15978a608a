// The entry of every program: running its body on the services and reporting
// a failed service call.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "vortan/program.hpp"
#include "vortan/replay.hpp"

namespace vortan {
namespace {

constexpr std::size_t FAILURE_COLUMNS = 79;

// Prints `text` whole in lines of the screen's width, broken at spaces where
// it can be (a long path is broken where it must).
void print_wrapped(Services& services, std::string_view text) {
  while (text.size() > FAILURE_COLUMNS) {
    std::size_t cut = text.rfind(' ', FAILURE_COLUMNS);
    if (cut == std::string_view::npos || cut == 0) cut = FAILURE_COLUMNS;
    services.print_text(text.substr(0, cut), Ending::NEWLINE);
    text.remove_prefix(text[cut] == ' ' ? cut + 1 : cut);
  }
  services.print_text(text, Ending::NEWLINE);
}

// Shows the failure on the text screen and waits for a key so the player can
// read it.
void show_failure(Services& services, const ServiceError& error) {
  try {
    services.enter_text_screen();
    services.set_text_width(80);
    services.set_text_colour(7, 0);
    services.clear_screen();
    print_wrapped(services, error.text());
    if (!error.detail().empty()) print_wrapped(services, error.detail());
    services.wait_for_new_key();
  } catch (const QuitRequested&) {
  } catch (const ServiceError&) {}
}

}  // namespace

void report_failure(std::string_view program_name, const ServiceError& error) {
  const std::string detail = error.detail().empty() ? "" : ": " + printable_text(error.detail());
  std::fprintf(stderr, "%.*s: %s%s\n", static_cast<int>(program_name.size()), program_name.data(),
               printable_text(error.text()).c_str(), detail.c_str());
}

int run_program(Services& services, const ProgramBody& body, std::string_view program_name) {
  try {
    body(services);
    return 0;
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const QuitRequested&) {
    return 0;
  } catch (const ServiceError& error) {
    report_failure(program_name, error);
    show_failure(services, error);
    return 1;
  } catch (const std::bad_alloc&) {
    // Not enough memory: nothing more is tried on the screen.
    report_failure(program_name, ServiceError("Out of memory", "the program could not get the memory it needs"));
    return 1;
  } catch (const std::exception& error) {
    // A failure outside the services still ends the program with its message
    // and a status, never an abort.
    const ServiceError failure("Internal error", error.what());
    report_failure(program_name, failure);
    show_failure(services, failure);
    return 1;
  }
}

int run_program(Services& services, const ProgramBody& body) { return run_program(services, body, "vortan"); }

std::string join_arguments(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return joined;
}

}  // namespace vortan
