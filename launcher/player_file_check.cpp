#include "launcher/player_file_check.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "game/core/game_control.hpp"
#include "game/progress/progress_file.hpp"
#include "game/progress/save_records.hpp"
#include "launcher/player_files.hpp"
#include "vortan/read_file.hpp"
#include "vortan/services.hpp"
#include "vortan/text.hpp"

namespace vortan::launcher {
namespace {

// A DOS end mark: nothing after it is data.
constexpr char END_OF_FILE_MARK = 0x1A;
// How much of a damaged file is shown to the player.
constexpr std::size_t SHOWN_BYTES = 40;

std::string_view data_of(std::string_view bytes) { return bytes.substr(0, bytes.find(END_OF_FILE_MARK)); }

std::string_view without_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool is_number_word(std::string_view field) {
  const std::string_view word = without_blanks(field);
  return !word.empty() && word.find_first_of(" \t\"") == std::string_view::npos;
}

// One whole record of slot `slot` on one line: four fields, the second a
// quoted name without a quote in it.
bool whole_record(std::string_view line, int slot) {
  // A carriage return alone ends a line for the game's reader too.
  if (line.find('\r') != std::string_view::npos) return false;
  std::vector<std::string_view> fields;
  bool in_quotes = false;
  std::size_t field_start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') in_quotes = !in_quotes;
    if (i == line.size() || (line[i] == ',' && !in_quotes)) {
      fields.push_back(line.substr(field_start, i - field_start));
      field_start = i + 1;
    }
  }
  if (in_quotes || fields.size() != 4) return false;
  const std::string_view name = without_blanks(fields[1]);
  const bool quoted =
      name.size() >= 2 && name.front() == '"' && name.back() == '"' && name.find('"', 1) == name.size() - 1;
  return quoted && is_number_word(fields[0]) && is_number_word(fields[2]) && is_number_word(fields[3]) &&
         text_value(without_blanks(fields[0])) == slot;
}

// What the game's first item of the file reads, as the game reads it: a
// number skips blanks and line ends; nothing when no item is there.
bool has_number_item(std::string_view bytes) {
  return data_of(bytes).find_first_not_of(" \t\r\n") != std::string_view::npos;
}

// The game's flags are the first text item: empty when it is missing, an
// empty line or a pair of quotes.
bool has_flag_text(std::string_view bytes) {
  std::string_view data = data_of(bytes);
  const std::size_t start = data.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return false;
  data.remove_prefix(start);
  if (data.front() == '"') data.remove_prefix(1);
  const std::size_t end = data.find_first_of(",\r\n\"");
  return !without_blanks(data.substr(0, end)).empty();
}

// Forces the folder's names to the disk, so the repaired file survives a
// crash of the machine.
void sync_folder(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// Writes the bytes to a temporary file beside `path`, syncs it and renames it
// over `path`; false when any step fails (the temporary is removed).
bool replace_with(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path temporary = path.string() + ".new";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0 &&
                       ::fsync(::fileno(file)) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  sync_folder(path.parent_path());
  return true;
}

std::string shown(std::string_view bytes) {
  std::string text = "\"" + printable_text(bytes.substr(0, SHOWN_BYTES)) + "\"";
  if (bytes.size() > SHOWN_BYTES) text += " and " + std::to_string(bytes.size() - SHOWN_BYTES) + " bytes more";
  return text;
}

// Puts a speed or progress file back to its first-run content when the game
// could not read it.
void check_setting_file(const std::filesystem::path& directory, const FirstRunFile& first_run,
                        bool (*readable)(std::string_view), std::vector<std::string>& reports) {
  const auto found = find_player_file(directory, first_run.name);
  if (!found) return;
  std::string what_was_there;
  try {
    const std::string bytes = read_whole_file(*found, found->string());
    if (readable(bytes)) return;
    what_was_there = bytes.empty() ? "was empty" : "held " + shown(bytes) + ", nothing the game can read";
  } catch (const ServiceError& error) {
    what_was_there = "could not be read (" + error.text() + ")";
  }
  if (replace_with(*found, first_run.bytes)) {
    reports.push_back(found->string() + " " + what_was_there + "; it holds its first-run content " +
                      shown(first_run.bytes) + " again");
  } else {
    reports.push_back(found->string() + " " + what_was_there +
                      ", and it could not be put back to its first-run "
                      "content; the game will stop at it");
  }
}

void check_saved_games_file(const std::filesystem::path& directory, std::vector<std::string>& reports) {
  const auto found = find_player_file(directory, game::SAVED_GAMES_FILE);
  if (!found) return;
  std::string problem;
  try {
    const SavedGamesCheck check = check_saved_games(read_whole_file(*found, found->string()));
    if (check.whole) return;
    problem = check.loadable >= game::SAVE_SLOT_COUNT
                  ? "holds more than the ten saved games"
                  : "is damaged at slot " + std::to_string(check.loadable) + ": slots " +
                        std::to_string(check.loadable) + " to 9 cannot be read";
  } catch (const ServiceError& error) {
    problem = "cannot be read (" + error.text() + ")";
  }
  reports.push_back(found->string() + " " + problem +
                    "; it is left as it is, and a save into it is refused until it is mended");
}

}  // namespace

SavedGamesCheck check_saved_games(std::string_view bytes) {
  std::string_view data = data_of(bytes);
  SavedGamesCheck check;
  while (!data.empty()) {
    const std::size_t end = data.find('\n');
    std::string_view line = data.substr(0, end);
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (without_blanks(line).empty()) continue;  // the game skips empty lines before a record
    if (check.loadable >= game::SAVE_SLOT_COUNT || !whole_record(line, check.loadable)) return check;
    ++check.loadable;
  }
  check.whole = check.loadable == game::SAVE_SLOT_COUNT;
  return check;
}

std::optional<std::filesystem::path> find_player_file(const std::filesystem::path& directory, std::string_view name) {
  std::filesystem::path place = directory;
  std::string component;
  const auto step = [&]() -> bool {
    if (component.empty()) return true;
    std::error_code error;
    std::optional<std::filesystem::path> next;
    if (std::filesystem::exists(place / component, error)) {
      next = place / component;
    } else {
      for (const auto& entry : std::filesystem::directory_iterator(place, error)) {
        if (upper_case(entry.path().filename().string()) == upper_case(component)) next = entry.path();
      }
    }
    component.clear();
    if (!next) return false;
    place = *next;
    return true;
  };
  for (const char c : name) {
    if (c == '\\' || c == '/') {
      if (!step()) return std::nullopt;
    } else {
      component += c;
    }
  }
  if (!step()) return std::nullopt;
  return place;
}

std::vector<std::string> check_player_files(const std::filesystem::path& directory) {
  std::vector<std::string> reports;
  for (const FirstRunFile& file : first_run_files()) {
    if (file.name == game::SPEED_FILE) check_setting_file(directory, file, has_number_item, reports);
    if (file.name == game::PROGRESS_FILE) check_setting_file(directory, file, has_flag_text, reports);
  }
  check_saved_games_file(directory, reports);
  return reports;
}

}  // namespace vortan::launcher
