// Runs of the viewer in this process on the headless backend: a script in a
// fresh temporary folder, the print log beside it, and the machine to look at.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "howto/instruction_text.hpp"
#include "vortan/backend.hpp"
#include "vortan/services.hpp"

namespace vortan::howto::testing {

// One line of the print log.
struct PrintRecord {
  double time = 0;  // seconds on the program's timeline
  char screen = 'T';
  int row = 0, column = 0, colour = 0;
  std::string text;
};

// A folder that is removed with everything in it at the end of the test.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class HeadlessRun {
 public:
  // `script` in the headless script language; `start_clock` is the time of
  // day at the start.
  explicit HeadlessRun(const std::string& script, double start_clock = 36000.0);
  Services& services() { return *services_; }
  const Machine& machine() const { return services_->machine(); }
  double now() { return services_->backend().now(); }
  // Every print so far, in order.
  std::vector<PrintRecord> prints() const;
  // The 80 characters of a text-screen row.
  std::string row_text(int row) const;
  // True when every cell of the row is a blank on black.
  bool row_is_blank(int row) const;

 private:
  TemporaryFolder folder_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Services> services_;
};

// Line `number` (1..70) of the instructions as a full row: its text and blanks
// up to 80 characters.
std::string full_row(int number);

// Script lines pressing and releasing `key` `count` times, 20 ms apart,
// starting `start` seconds after the program starts.
std::string key_presses(const std::string& key, int count, double start);

}  // namespace vortan::howto::testing
