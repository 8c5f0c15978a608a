// A program's services on the headless backend in this process: the input
// script and the logs in a fresh temporary folder, which is also the working
// directory of the services' files.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/logs.hpp"
#include "tests/support/snapshots.hpp"
#include "tests/support/temporary_folder.hpp"
#include "vortan/backend.hpp"
#include "vortan/machine.hpp"
#include "vortan/services.hpp"

namespace vortan::test_support {

// File names in the run's folder.
inline constexpr const char* SCRIPT_FILE = "script.txt";
inline constexpr const char* TONE_LOG_FILE = "tones.log";
inline constexpr const char* PRINT_LOG_FILE = "prints.log";

// Every member has a default: {.clock = 0.0}, {.arguments = "VT1RUN"}.
struct HeadlessSetup {
  std::string arguments{};                 // the command line the program reads
  double clock = 36000;                    // time of day at the start, in seconds
  std::filesystem::path data_directory{};  // where files missing from the folder are read; empty: nowhere
  bool tone_log = true;                    // write tones.log in the folder
  bool print_log = true;                   // write prints.log in the folder
  std::string folder_prefix = "vortan-test";
};

// Writes `script` to script.txt in `folder` and makes the headless backend
// that plays it, with the clock and the logs of `setup` (set in the
// environment only while the backend reads them). Throws ServiceError when
// the script is malformed.
std::unique_ptr<Backend> make_script_backend(const std::filesystem::path& folder, const std::string& script,
                                             const HeadlessSetup& setup);

class HeadlessRun {
 public:
  explicit HeadlessRun(const std::string& script, const HeadlessSetup& setup = {});
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  Services& services() { return *services_; }
  const Services& services() const { return *services_; }
  Machine& machine() { return services_->machine(); }
  const Machine& machine() const { return services_->machine(); }
  Backend& backend() { return *backend_; }
  // Seconds on the program's timeline.
  double now() { return backend_->now(); }
  const std::filesystem::path& folder() const { return folder_.path(); }
  std::filesystem::path file(const std::filesystem::path& relative) const { return folder_.path() / relative; }

  // Runs `entry` (a program's entry function, or a piece of one) with the
  // folder as the current directory, so that snapshots land in it; returns
  // what `entry` returned.
  int run(const std::function<int(Services&)>& entry);

  // What the logs hold so far (empty when the setup turned them off).
  std::vector<ToneLine> tones() const { return read_tone_log(file(TONE_LOG_FILE)); }
  std::vector<PrintLine> prints() const { return read_print_log(file(PRINT_LOG_FILE)); }
  // The snapshot `name` the script took, read back.
  Snapshot snapshot(const std::string& name) const { return read_snapshot(file(name + ".png")); }

 private:
  // Destroyed in reverse: the services close their files on the backend
  // before it goes, and the folder goes last.
  TemporaryFolder folder_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Services> services_;
};

}  // namespace vortan::test_support
