/*
 * Runs the viewer's services on a headless backend inside the test process and reads back the
 * result: prints() parses the log file for the history, while the row helpers look at the
 * machine's present cells. The constructor writes the script and sets the environment before it
 * makes the backend.
 */
#include "headless_run.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vortan::howto::testing {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "howto-test-XXXXXX").string();
  // mkdtemp replaces the X characters in the buffer itself, so pattern holds the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code remove_all does not throw for a file it cannot remove; an exception leaving
  // a destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

HeadlessRun::HeadlessRun(const std::string& script, double start_clock) {
  const auto script_path = folder_.path() / "script.txt";
  // The unnamed stream closes at the end of this statement, so the script is fully written before
  // the backend is made.
  std::ofstream(script_path) << script;
  char clock[32];
  std::snprintf(clock, sizeof clock, "%.2f", start_clock);
  // The environment belongs to the whole process, so these settings stay in place until the next
  // run replaces them.
  setenv("VORTAN_CLOCK", clock, 1);
  setenv("VORTAN_PRINT_LOG", (folder_.path() / "print.log").c_str(), 1);
  unsetenv("VORTAN_TONE_LOG");
  backend_ = make_headless_backend(script_path.string());
  services_ = std::make_unique<Services>(*backend_, "", FilePlaces{folder_.path(), {}});
}

std::vector<PrintRecord> HeadlessRun::prints() const {
  std::ifstream log(folder_.path() / "print.log");
  std::vector<PrintRecord> records;
  std::string line;
  while (std::getline(log, line)) {
    // TIME SCREEN ROW COLUMN COLOUR TEXT, the text kept to the end of the line.
    std::istringstream fields(line);
    PrintRecord record;
    fields >> record.time >> record.screen >> record.row >> record.column >> record.colour;
    if (!fields) throw std::runtime_error("bad print log line: " + line);
    std::size_t position = 0;
    // Each pass moves just past the next space: in "0.50 T 1 28 14 Hi" position becomes 5, 7, 9,
    // 12 and 15, where the text starts. If the fifth space is missing, npos + 1 wraps to 0 and the
    // text is empty.
    for (int field = 0; field < 5; ++field) position = line.find(' ', position) + 1;
    record.text = position == 0 || position > line.size() ? "" : line.substr(position);
    records.push_back(record);
  }
  return records;
}

std::string HeadlessRun::row_text(int row) const {
  std::string text;
  for (int column = 1; column <= TEXT_SCREEN_COLUMNS; ++column) {
    text += static_cast<char>(machine().cell(row, column).character);
  }
  return text;
}

bool HeadlessRun::row_is_blank(int row) const {
  for (int column = 1; column <= TEXT_SCREEN_COLUMNS; ++column) {
    const TextCell& cell = machine().cell(row, column);
    if (cell.character != ' ' || cell.background != 0) return false;
  }
  return true;
}

std::string full_row(int number) {
  std::string text(INSTRUCTION_LINES.at(static_cast<std::size_t>(number - 1)).text);
  // The line must not exceed 80 characters, since the unsigned subtraction would wrap.
  text.append(80 - text.size(), ' ');
  return text;
}

std::string key_presses(const std::string& key, int count, double start) {
  std::ostringstream script;
  // Only the first press has an absolute time; with start 2 the later ones follow at 2.02, 2.04
  // and so on.
  script << "at " << start << " press " << key << "\n+0.01 release " << key << "\n";
  for (int i = 1; i < count; ++i) script << "+0.01 press " << key << "\n+0.01 release " << key << "\n";
  return script.str();
}

}  // namespace vortan::howto::testing
