// Running a program on the services: the entry of each program and the thin
// main() around it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace vortan {

using ProgramBody = std::function<void(Services&)>;

// Runs `body` on `services` and returns the exit status: 0 when it returns or
// ends with ProgramEnd{0} (or a QuitRequested the body did not handle), the
// ProgramEnd status otherwise, and 1 after a ServiceError, whose text and
// detail are shown on the text screen and written to standard error. Any
// other exception is reported the same way ("Out of memory", "Internal
// error") with status 1, so no program ends in an abort.
int run_program(Services& services, const ProgramBody& body);
// The same, naming the program in the report on standard error
// ("<program_name>: <text>: <detail>").
int run_program(Services& services, const ProgramBody& body, std::string_view program_name);

// Writes "<program_name>: <text>: <detail>" to standard error.
void report_failure(std::string_view program_name, const ServiceError& error);

// The words of argv after the program name joined by single blanks.
std::string join_arguments(int argc, char** argv);

// main() of a standalone program: makes the backend (window titled `title`, or
// headless), the services in the current directory with the default data
// folder, and runs the body.
int program_main(int argc, char** argv, const std::string& title, const ProgramBody& body);

}  // namespace vortan
