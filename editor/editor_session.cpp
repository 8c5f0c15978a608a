#include "editor/editor_session.hpp"

#include <algorithm>

#include "editor/playtest.hpp"
#include "levelcheck/check_level.hpp"
#include "vortan/file_store.hpp"
#include "vortan/read_file.hpp"

namespace vortan::editor {
namespace {

bool has_start(const Level& level) {
  for (const LevelRecord& r : level.records)
    if (std::holds_alternative<Start>(r.object)) return true;
  return false;
}

}  // namespace

std::filesystem::path folder_of(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

bool checked_already(const Session& k, const Level& level) {
  return std::any_of(k.checked.begin(), k.checked.end(), [&level](const Checked& c) { return c.level == level; });
}

// What the checker finds in `level`, asked once for each level drawn.
const std::vector<Mark>& findings(Session& k, const Level& level) {
  for (const Checked& c : k.checked)
    if (c.level == level) return c.marks;
  if (k.checked.size() >= CHECKED_KEPT) {
    // The oldest that is none of the pack's levels goes: the page asks for
    // those each time it is drawn, and a large level takes the checker a
    // good part of a second.
    const auto in_pack = [&k](const Checked& c) {
      return k.pack && std::any_of(k.pack->levels.begin(), k.pack->levels.end(),
                                   [&c](const WorkLevel& w) { return w.level == c.level; });
    };
    const auto old = std::find_if_not(k.checked.begin(), k.checked.end(), in_pack);
    k.checked.erase(old == k.checked.end() ? k.checked.begin() : old);
  }
  Checked c{level, {}};
  const levels::LevelReport report = levels::check_level_text(write_level(level), k.s.file_places().data_directory);
  for (const levels::Problem& p : report.problems) c.marks.push_back(Mark{p.record - 1, p.message});
  k.checked.push_back(std::move(c));
  return k.checked.back().marks;
}

void check(Session& k) { k.marks = findings(k, k.e.level); }

// The level being edited goes back into the pack (its history with it when
// `leaving`, as the editor turns to another level or the page). On the page
// the pack holds every level already.
void keep_level(Session& k, bool leaving) {
  if (!k.pack || k.on_page) return;
  WorkLevel& level = k.pack->levels[static_cast<std::size_t>(k.current)];
  level.level = k.e.level;
  if (!leaving) return;
  level.undo = std::move(k.e.undo);
  level.redo = std::move(k.e.redo);
  k.e.undo.clear();
  k.e.redo.clear();
}

std::string level_words(const Session& k, int index) {
  const WorkLevel& level = k.pack->levels[static_cast<std::size_t>(index)];
  std::string words = "Level " + std::to_string(level_number(*k.pack, index));
  if (!level.title.empty()) words += " " + level.title;
  return words;
}

void open_level(Session& k, int index) {
  keep_level(k, true);
  k.current = index;
  WorkLevel& level = k.pack->levels[static_cast<std::size_t>(index)];
  k.e.level = level.level;
  k.e.undo = std::move(level.undo);
  k.e.redo = std::move(level.redo);
  level.undo.clear();
  level.redo.clear();
  k.e.selected = -1;
  k.e.quad_path.clear();
  k.e.linking = false;
  k.e.press.reset();
  k.e.message = (level_words(k, index) + "  Tab the pack").substr(0, 39);
  k.e.changed = true;
  k.on_page = false;
}

void show_page(Session& k) {
  keep_level(k, true);
  k.on_page = true;
  k.page.selected = k.current;
  k.e.changed = true;
}

// Writes the file beside the edited one in one step, under the folder's
// lock, so that another Vortan program writing there waits for it.
void write_beside(Session& k, const std::string& name, const std::string& bytes) {
  const std::filesystem::path folder = folder_of(k.path);
  const FolderLock lock(folder, [](const std::string&) {});
  write_file_safely(folder, name, bytes);
}

void write_own_file(Session& k, const std::string& bytes) {
  const std::filesystem::path folder = folder_of(k.path);
  const std::string name = k.path.filename().string();
  // Another program writing there is waited for, said on standard error.
  const FolderLock lock(folder);
  std::error_code error;
  std::optional<std::string> now;
  // One that cannot be read now is not saved, as a failed write is not.
  if (std::filesystem::exists(k.path, error) || error) now = read_whole_file(k.path, k.path.string());
  if (now != k.on_disk) {
    k.on_disk = now;  // the player is told; a second save is his choice
    throw ChangedElsewhere(name + " was changed by another program", k.path.string());
  }
  write_file_safely(folder, name, bytes);
  k.on_disk = bytes;
}

bool ask_yes(Session& k, const std::string& question) {
  // The answer needs room on the line: a long question is cut.
  constexpr std::size_t QUESTION_COLUMNS = 31;
  const std::string answer = ask(k, (question.substr(0, QUESTION_COLUMNS) + " (Y/N) ").c_str());
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

bool may_replace(Session& k, const std::string& name) {
  std::error_code error;
  if (!std::filesystem::exists(folder_of(k.path) / name, error) && !error) return true;
  if (ask_yes(k, "Replace " + name + "?")) return true;
  say(k, "Not exported: " + name + " kept");
  return false;
}

std::string free_name(const std::filesystem::path& folder, const std::string& name) {
  std::error_code error;
  std::string free = name;
  for (int n = 2; std::filesystem::exists(folder / free, error); ++n) free = name + "-" + std::to_string(n);
  return free;
}

// The page's and the status line's word.
void say(Session& k, const std::string& words) {
  if (k.on_page) {
    k.page.message = words;
  } else {
    k.e.message = words;
  }
  k.e.changed = true;
}

// A line typed after `prompt` on the row (the top line while editing a
// level, the page's message row on the page), trimmed.
std::string ask(Session& k, const char* prompt) {
  Services& s = k.s;
  const int row = k.on_page ? 22 : 1;
  s.fill_box(0, 8 * (row - 1), SCREEN_WIDTH - 1, 8 * row - 1, 0);
  s.set_text_colour(15);
  s.set_cursor(row, 1);
  std::string answer = s.input_line(prompt);
  k.e.changed = true;
  const auto first = answer.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return answer.substr(first, answer.find_last_not_of(' ') - first + 1);
}

void play(Session& k, const Level& level, std::optional<Point> from) {
  if (!has_start(level)) {
    say(k, "Place the start first (9)");
    return;
  }
  const PlayOutcome outcome = play_level(k.s.backend(), k.s.file_places().data_directory, level, from);
  // The game's services have let go of the backend: it serves the editor's
  // machine again, and his screen is shown as he left it.
  k.s.backend().attach(k.s.machine());
  k.s.enter_graphics_screen();
  say(k, outcome_text(outcome));
  if (outcome.window_closed) k.leave = true;
}

}  // namespace vortan::editor
