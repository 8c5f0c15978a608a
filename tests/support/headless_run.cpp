/*
 * Sets up and runs a program's services in the test's own process. The backend takes its clock and
 * log paths from environment variables, so make_script_backend() sets them just for the call that
 * creates it. HeadlessRun then builds the services on that backend, and run() hands them to the
 * program's entry.
 */
#include "tests/support/headless_run.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "tests/support/files.hpp"

namespace vortan::test_support {
namespace {

// Sets or clears an environment variable and puts back what was there.
class ScopedVariable {
 public:
  // An empty optional clears the variable, so a value inherited from the caller's shell cannot
  // reach the backend. The name is kept as a bare pointer and must outlive this object.
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (before_) {
      ::setenv(name_, before_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

std::string clock_text(double clock) {
  char text[40];
  // Seventeen significant digits are enough for a double to read back as exactly the same value.
  std::snprintf(text, sizeof text, "%.17g", clock);
  return text;
}

std::optional<std::string> log_path(bool wanted, const std::filesystem::path& folder, const char* name) {
  if (!wanted) return std::nullopt;
  return (folder / name).string();
}

}  // namespace

std::unique_ptr<Backend> make_script_backend(const std::filesystem::path& folder, const std::string& script,
                                             const HeadlessSetup& setup) {
  write_file(folder / SCRIPT_FILE, script);
  const ScopedVariable clock("VORTAN_CLOCK", clock_text(setup.clock));
  const ScopedVariable tones("VORTAN_TONE_LOG", log_path(setup.tone_log, folder, TONE_LOG_FILE));
  const ScopedVariable prints("VORTAN_PRINT_LOG", log_path(setup.print_log, folder, PRINT_LOG_FILE));
  return make_headless_backend((folder / SCRIPT_FILE).string());
}

// Members are initialised in the order they are declared, which this chain needs: the backend's
// script goes into the folder, and the services refer to the backend.
HeadlessRun::HeadlessRun(const std::string& script, const HeadlessSetup& setup)
    : folder_(setup.folder_prefix),
      backend_(make_script_backend(folder_.path(), script, setup)),
      services_(
          std::make_unique<Services>(*backend_, setup.arguments, FilePlaces{folder_.path(), setup.data_directory})) {}

int HeadlessRun::run(const std::function<int(Services&)>& entry) {
  const CurrentDirectory inside(folder_.path());
  return entry(*services_);
}

}  // namespace vortan::test_support
