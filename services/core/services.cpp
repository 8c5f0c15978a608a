// The services object, its errors, the command line and the quit handling.
#include <cstdio>
#include <cstdlib>

#include "core/file_table.hpp"
#include "core/internal.hpp"
#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace vortan {

// what() reads "text: detail", or the text alone when the detail is empty. The base is initialised
// before the members, so both strings are read before they are moved from.
ServiceError::ServiceError(std::string text, std::string detail)
    : std::runtime_error(detail.empty() ? text : text + ": " + detail),
      text_(std::move(text)),
      detail_(std::move(detail)) {}

Services::Services(Backend& backend, std::string arguments, FilePlaces places)
    : backend_(backend),
      arguments_(std::move(arguments)),
      places_(std::move(places)),
      files_(std::make_unique<Files>()) {
  // Attached in the body, once every member has been constructed.
  backend_.attach(machine_);
}

Services::~Services() {
  // An exception leaving a destructor would end the process, so a failed close is only reported
  // and the backend is still detached.
  try {
    close_all_files();
  } catch (const ServiceError& error) {
    std::fprintf(stderr, "vortan: %s\n", error.what());
  }
  backend_.detach();
}

std::string Services::command_line() const { return upper_case(trim_leading_blanks(arguments_)); }

std::filesystem::path default_data_directory() {
  // A non-empty VORTAN_DATA wins without a check that the folder exists.
  if (const char* data = std::getenv("VORTAN_DATA"); data != nullptr && *data != '\0') {
    return data;
  }
  std::error_code error;
  // An installation moved as a whole keeps its pictures and levels where
  // they are from its programs' folders (share/vortan beside bin/).
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, the search goes on with the install folder.
  if (!error) {
    for (const char* relative : {VORTAN_DATA_FROM_BINDIR, VORTAN_DATA_FROM_PROGRAMS_DIR}) {
      const std::filesystem::path beside = (executable.parent_path() / relative).lexically_normal();
      // Only a folder holding GFX is accepted; the error_code overload keeps a failed lookup from
      // throwing.
      if (std::filesystem::is_directory(beside / "GFX", error)) return beside;
    }
  }
  if (std::filesystem::is_directory(VORTAN_INSTALL_DATADIR, error)) return VORTAN_INSTALL_DATADIR;
  return VORTAN_SOURCE_DATADIR;
}

namespace detail {

void illegal_call(std::string detail) { throw ServiceError(std::string(ERROR_ILLEGAL_CALL), std::move(detail)); }

void deliver_quit(Machine& machine) {
  if (machine.quit_requested && !machine.quit_delivered) {
    // Set before the throw, so QuitRequested is thrown once and later waits, such as those during
    // cleanup, return at once.
    machine.quit_delivered = true;
    throw QuitRequested{};
  }
}

std::string number(double value) {
  char text[64];
  // Nine significant digits without trailing zeros: 440.0 gives "440", 1234567890 gives
  // "1.23456789e+09".
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string describe(std::string_view operation, double value) {
  return std::string(operation) + "(" + number(value) + ")";
}

}  // namespace detail
}  // namespace vortan
