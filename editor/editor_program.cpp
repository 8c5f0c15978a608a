#include "editor/editor_program.hpp"

#include <algorithm>
#include <fstream>

#include "editor/editor.hpp"
#include "editor/editor_screen.hpp"
#include "editor/pack_export.hpp"
#include "editor/pack_page.hpp"
#include "editor/pack_work.hpp"
#include "editor/playtest.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"
#include "levelcheck/check_level.hpp"
#include "vortan/file_store.hpp"
#include "vortan/program.hpp"
#include "vortan/read_file.hpp"

namespace vortan::editor {
namespace {

const std::string KEY_F1("\0;", 2);
const std::string KEY_UP("\0H", 2);
const std::string KEY_DOWN("\0P", 2);
const std::string KEY_LEFT("\0K", 2);
const std::string KEY_RIGHT("\0M", 2);
const std::string KEY_DELETE("\0S", 2);
const std::string KEY_PAGE_UP("\0I", 2);
const std::string KEY_PAGE_DOWN("\0Q", 2);
constexpr char KEY_ESCAPE = 27;

// clang-format off
const char* const HELP_LINES[] = {
  "VORTAN LEVEL EDITOR - KEYS",
  "",
  "1 select, move (drag), Del deletes",
  "2 wall        drag from end to end",
  "3 force field drag; +/- switches it on/off",
  "4 laser cannon drag its track (a click: it stands)",
  "5 quad cannon click waypoints, Enter ends the path",
  "6 access card   7 small terminal   8 tall terminal",
  "9 player start  0 exit pass",
  "",
  "R    turn the selected cannon or start (or the next)",
  "L    then click a field or cannon: the selected",
  "     terminal switches it (again: no longer)",
  "+ -  the selected terminal's card",
  "Arrows move the selected object by the grid",
  "G    snap grid 1, 4 or 8     Z undo   Y redo",
  "C    the checker's findings in full",
  "P    play from the start   X play from the pointer",
  "S    save                  Esc leave",
  "E    export as a level pack to share (a title, an author)",
  "In a pack: Tab its page, PgUp PgDn the level before, after",
  "",
  "Press a key",
};
// clang-format on

// A level the checker has seen, and what it found.
struct Checked {
  Level level;
  std::vector<Mark> marks;
};
// The most levels whose findings are kept: a pack's levels, and the steps
// of the one being drawn.
constexpr std::size_t CHECKED_KEPT = 64;

struct Session {
  Services& s;
  std::filesystem::path path;
  game::Game pictures;
  Editor e;
  std::vector<Mark> marks;  // of the level being edited
  std::vector<Checked> checked;
  bool leave = false;
  bool confirm_leave = false;
  // Editing a level pack: the pack, the level being edited, and its page.
  std::optional<PackWork> pack;
  int current = 0;
  bool on_page = false;
  PackPageView page;
  bool confirm_remove = false;
};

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

void show_text_page(Session& k, const std::vector<std::string>& lines) {
  Services& s = k.s;
  s.enter_text_screen();
  s.set_text_colour(7);
  for (const std::string& line : lines) s.print_text(line.substr(0, 79), Ending::NEWLINE);
  s.wait_for_new_key();
  s.enter_graphics_screen();
  k.e.changed = true;
}

void show_findings(Session& k) {
  std::vector<std::string> lines{"WHAT THE CHECKER FINDS", ""};
  if (k.marks.empty()) lines.push_back("Nothing: every card, terminal and the exit can be reached.");
  for (const Mark& m : k.marks) lines.push_back("- " + m.text);
  lines.insert(lines.end(), {"", "Press a key"});
  show_text_page(k, lines);
}

// Writes the file beside the edited one in one step, under the folder's
// lock, so that another Vortan program writing there waits for it.
void write_beside(Session& k, const std::string& name, const std::string& bytes) {
  const std::filesystem::path folder = folder_of(k.path);
  const FolderLock lock(folder, [](const std::string&) {});
  write_file_safely(folder, name, bytes);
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

// The levels of the pack the checker refuses, by index.
std::vector<int> unsound_levels(Session& k) {
  std::vector<int> unsound;
  for (int i = 0; i < static_cast<int>(k.pack->levels.size()); ++i) {
    if (!findings(k, k.pack->levels[static_cast<std::size_t>(i)].level).empty()) unsound.push_back(i);
  }
  return unsound;
}

// A pack needs a title and an author before the packs' reader takes it:
// asked for when missing. False when they still will not do.
bool pack_named(Session& k) {
  PackWork& pack = *k.pack;
  if (pack.title.empty()) pack.title = ask(k, "Pack title? ");
  if (!pack.title.empty() && pack.author.empty()) pack.author = ask(k, "Author? ");
  const std::string problem = pack_names_problem({pack.title, pack.author});
  if (!problem.empty()) say(k, problem + ": nothing written");
  return problem.empty();
}

// The pack as its file: every level, sound or not (the work is kept), with a
// comment naming each level the checker refuses.
std::string pack_text(Session& k) {
  keep_level(k, false);
  std::vector<std::string> notes{"Made with the Vortan level editor."};
  for (const int i : unsound_levels(k)) {
    notes.push_back("Not sound yet: levels\\level" + std::to_string(level_number(*k.pack, i)) +
                    " (the level checker refuses it, so installing refuses the pack)");
  }
  return launcher::pack_file_text(pack_of_work(*k.pack), notes);
}

void save_pack(Session& k) {
  if (!pack_named(k)) return;
  write_beside(k, k.path.filename().string(), pack_text(k));
  k.e.unsaved = false;
  const std::size_t unsound = unsound_levels(k).size();
  say(k, "Saved " + k.path.filename().string() + (unsound == 0 ? "" : " (" + std::to_string(unsound) + " not sound)"));
}

// The pack to share, named by its title beside the edited file, only when
// every level is sound: a pack that installing would refuse is not given out.
void export_whole_pack(Session& k) {
  keep_level(k, false);
  const std::vector<int> unsound = unsound_levels(k);
  if (!unsound.empty()) {
    say(k, "Level " + std::to_string(level_number(*k.pack, unsound.front())) + " not sound: not exported");
    return;
  }
  if (!pack_named(k)) return;
  const std::string name = launcher::pack_folder_name(k.pack->title) + PACK_FILE_EXTENSION;
  const std::string text = launcher::pack_file_text(pack_of_work(*k.pack), {"Made with the Vortan level editor."});
  write_beside(k, name, text);
  if (name == k.path.filename().string()) k.e.unsaved = false;
  say(k, "Exported " + name);
}

void save(Session& k) {
  if (k.pack) {
    save_pack(k);
    return;
  }
  write_beside(k, k.path.filename().string(), write_level(k.e.level));
  k.e.unsaved = false;
  k.e.message = "Saved " + k.path.filename().string();
}

// The level as a pack of one level beside the level file: NAME.vortanpack.
void export_pack(Session& k) {
  if (k.pack) {
    export_whole_pack(k);
    return;
  }
  PackNames names;
  names.title = ask(k, "Pack title? ");
  if (!names.title.empty()) names.author = ask(k, "Author? ");
  if (const std::string problem = pack_names_problem(names); !problem.empty()) {
    k.e.message = problem;
    return;
  }
  const std::string name = k.path.filename().string() + PACK_FILE_EXTENSION;
  write_beside(k, name, single_level_pack(k.e.level, names));
  k.e.message = "Exported " + name;
  if (!k.marks.empty()) k.e.message += " (not sound yet)";
}

bool has_start(const Level& level) {
  for (const LevelRecord& r : level.records)
    if (std::holds_alternative<Start>(r.object)) return true;
  return false;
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

void tool(Editor& e, Tool t) {
  e.tool = t;
  e.quad_path.clear();
  e.linking = false;
  e.message = tool_hint(t);
  e.changed = true;
}

void key(Session& k, const std::string& key) {
  Editor& e = k.e;
  e.changed = true;
  const bool escape = key.size() == 1 && key[0] == KEY_ESCAPE;
  if (!escape) k.confirm_leave = false;
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
    constexpr Tool tools[] = {Tool::EXIT, Tool::SELECT, Tool::WALL,           Tool::FIELD,         Tool::CANNON,
                              Tool::QUAD, Tool::CARD,   Tool::SMALL_TERMINAL, Tool::TALL_TERMINAL, Tool::START};
    tool(e, tools[key[0] - '0']);
  } else if (escape) {
    if (!e.quad_path.empty() || e.linking) {
      e.quad_path.clear();
      e.linking = false;
      e.message = "";
    } else if (k.pack) {
      show_page(k);
    } else if (e.unsaved && !k.confirm_leave) {
      k.confirm_leave = true;
      e.message = "Not saved: S saves, Esc leaves";
    } else {
      k.leave = true;
    }
  } else if (key == "\r") {
    finish_quad(e);
  } else if (key == "z" || key == "Z") {
    e.message = undo(e) ? "Undone" : "Nothing to undo";
  } else if (key == "y" || key == "Y") {
    e.message = redo(e) ? "Redone" : "Nothing to redo";
  } else if (key == KEY_DELETE || key == "\b") {
    delete_selected(e);
  } else if (key == "r" || key == "R") {
    turn(e);
  } else if (key == "l" || key == "L") {
    const bool terminal = e.selected >= 0 && std::holds_alternative<Terminal>(
                                                 e.level.records[static_cast<std::size_t>(e.selected)].object);
    e.linking = terminal;
    e.message = terminal ? "Click a field or cannon to switch" : "Select a terminal first";
  } else if (key == "+" || key == "=") {
    step_selected(e, 1);
  } else if (key == "-") {
    step_selected(e, -1);
  } else if (key == "g" || key == "G") {
    e.grid = e.grid == 1 ? 4 : e.grid == 4 ? 8 : 1;
    e.message = "Snap grid " + std::to_string(e.grid);
  } else if (key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT) {
    const double g = e.grid;
    nudge_selected(e, key == KEY_LEFT ? -g : key == KEY_RIGHT ? g : 0, key == KEY_UP ? -g : key == KEY_DOWN ? g : 0);
  } else if (key == "s" || key == "S") {
    save(k);
  } else if (key == "e" || key == "E") {
    export_pack(k);
  } else if (key == "c" || key == "C") {
    show_findings(k);
  } else if (key == "p" || key == "P") {
    play(k, k.e.level, std::nullopt);
  } else if (key == "x" || key == "X") {
    if (e.pointer) play(k, k.e.level, snap(e, *e.pointer));
  } else if (k.pack && key == "\t") {
    show_page(k);
  } else if (k.pack && (key == KEY_PAGE_UP || key == KEY_PAGE_DOWN)) {
    const int next = k.current + (key == KEY_PAGE_UP ? -1 : 1);
    if (next >= 0 && next < static_cast<int>(k.pack->levels.size())) open_level(k, next);
  } else if (key == KEY_F1 || key == "h" || key == "H") {
    show_text_page(k, std::vector<std::string>(std::begin(HELP_LINES), std::end(HELP_LINES)));
  }
}

void pointer(Session& k, const PointerEvent& p) {
  const Point at{static_cast<double>(p.x), static_cast<double>(p.y)};
  k.confirm_leave = false;
  if (p.kind == PointerEvent::Kind::MOVE) {
    pointer_move(k.e, at);
  } else if (p.button == PointerButton::RIGHT) {
    // The right button ends a quad's path, else selects where it points.
    if (p.kind == PointerEvent::Kind::DOWN) {
      if (!k.e.quad_path.empty()) {
        finish_quad(k.e);
      } else {
        k.e.selected = object_at(k.e, at);
        k.e.message = describe(k.e, k.e.selected);
        k.e.changed = true;
      }
    }
  } else if (p.kind == PointerEvent::Kind::DOWN) {
    pointer_down(k.e, at);
  } else {
    pointer_up(k.e, at);
  }
}

bool printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// A name typed on the page: kept when it will do, else the reason said.
void rename(Session& k, std::string& name, const char* prompt, std::size_t most) {
  const std::string typed = ask(k, prompt);
  if (typed.size() > most || !printable(typed)) {
    say(k, "Up to " + std::to_string(most) + " plain letters: not changed");
    return;
  }
  if (typed == name) return;
  name = typed;
  k.e.unsaved = true;
  say(k, "");
}

// The description, on the text screen's longer lines: up to three lines
// joined by blanks, an empty line ending it sooner.
void describe_pack(Session& k) {
  Services& s = k.s;
  s.enter_text_screen();
  s.set_text_colour(7);
  s.print_text("What the pack is about, in up to 200 characters (an empty line ends):", Ending::NEWLINE);
  std::string text;
  for (int line = 0; line < 3; ++line) {
    std::string typed = s.input_line("> ");
    const auto first = typed.find_first_not_of(' ');
    if (first == std::string::npos) break;
    typed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    text += (text.empty() ? "" : " ") + typed;
  }
  s.enter_graphics_screen();
  k.e.changed = true;
  if (text.size() > launcher::PACK_DESCRIPTION_LIMIT || !printable(text)) {
    say(k, "Up to 200 plain letters: not changed");
  } else if (text != k.pack->description) {
    k.pack->description = text;
    k.e.unsaved = true;
    say(k, "");
  }
}

void page_key(Session& k, const std::string& key) {
  PackWork& pack = *k.pack;
  PackPageView& page = k.page;
  const int count = static_cast<int>(pack.levels.size());
  const bool escape = key.size() == 1 && key[0] == KEY_ESCAPE;
  const bool remove = key == KEY_DELETE || key == "\b";
  if (!escape) k.confirm_leave = false;
  if (!remove) k.confirm_remove = false;
  page.message.clear();
  k.e.changed = true;
  if (key == KEY_UP || key == KEY_DOWN) {
    page.selected = std::clamp(page.selected + (key == KEY_UP ? -1 : 1), 0, count - 1);
  } else if (key == KEY_PAGE_UP || key == KEY_PAGE_DOWN) {
    page.selected = std::clamp(page.selected + (key == KEY_PAGE_UP ? -1 : 1) * PACK_PAGE_ROWS, 0, count - 1);
  } else if (key == "\r" || key == "\t") {
    open_level(k, page.selected);
    return;
  } else if (key == "a" || key == "A") {
    int added = 0;
    if (add_level(pack, page.selected, added)) {
      page.selected = added;
      k.e.unsaved = true;
      say(k, "Added level " + std::to_string(level_number(pack, added)));
    } else {
      say(k, "A pack holds at most 30 levels");
    }
  } else if (remove) {
    if (!k.confirm_remove) {
      k.confirm_remove = true;
      say(k, "Del again removes " + level_words(k, page.selected));
    } else if (remove_level(pack, page.selected)) {
      k.confirm_remove = false;
      k.e.unsaved = true;
      page.selected = std::min(page.selected, count - 2);
      k.current = std::min(k.current, count - 2);
      say(k, "Removed");
    } else {
      k.confirm_remove = false;
      say(k, "A pack keeps at least one level");
    }
  } else if (key == "-" || key == "+" || key == "=") {
    if (move_level(pack, page.selected, key == "-" ? -1 : 1)) {
      k.e.unsaved = true;
    } else {
      say(k, "It stays: the levels of its kind end there");
    }
  } else if (key == "n" || key == "N") {
    rename(k, pack.levels[static_cast<std::size_t>(page.selected)].title, "Level name? ",
           launcher::PACK_LEVEL_TITLE_LIMIT);
  } else if (key == "t" || key == "T") {
    rename(k, pack.title, "Pack title? ", launcher::PACK_TITLE_LIMIT);
  } else if (key == "w" || key == "W") {
    rename(k, pack.author, "Author? ", launcher::PACK_AUTHOR_LIMIT);
  } else if (key == "d" || key == "D") {
    describe_pack(k);
  } else if (key == "p" || key == "P") {
    play(k, pack.levels[static_cast<std::size_t>(page.selected)].level, std::nullopt);
  } else if (key == "s" || key == "S") {
    save(k);
  } else if (key == "e" || key == "E") {
    export_pack(k);
  } else if (escape) {
    if (k.e.unsaved && !k.confirm_leave) {
      k.confirm_leave = true;
      say(k, "Not saved: S saves, Esc leaves");
    } else {
      k.leave = true;
    }
  }
}

// On the page a click chooses a level, and a click on the chosen one opens it.
void page_pointer(Session& k, const PointerEvent& p) {
  if (p.kind != PointerEvent::Kind::DOWN || p.button != PointerButton::LEFT) return;
  const int count = static_cast<int>(k.pack->levels.size());
  const int index = pack_page_level_at(k.page, count, p.x, p.y);
  if (index < 0) return;
  k.confirm_leave = k.confirm_remove = false;
  k.e.changed = true;
  if (index == k.page.selected) {
    open_level(k, index);
  } else {
    k.page.selected = index;
    k.page.message.clear();
  }
}

void draw(Session& k) {
  if (k.on_page) {
    follow_selection(k.page, static_cast<int>(k.pack->levels.size()));
    std::vector<Verdict>& verdicts = k.page.verdicts;
    verdicts.clear();
    for (const WorkLevel& level : k.pack->levels) {
      verdicts.push_back(!checked_already(k, level.level)   ? Verdict::CHECKING
                         : findings(k, level.level).empty() ? Verdict::SOUND
                                                            : Verdict::NOT_SOUND);
    }
    if (std::find(verdicts.begin(), verdicts.end(), Verdict::CHECKING) != verdicts.end()) {
      // A pack of large levels takes the checker a second or two: the page
      // is shown first, then its verdicts.
      draw_pack_page(k.s, *k.pack, k.page);
      k.s.wait_display_refresh();
      for (std::size_t i = 0; i < verdicts.size(); ++i) {
        verdicts[i] = findings(k, k.pack->levels[i].level).empty() ? Verdict::SOUND : Verdict::NOT_SOUND;
      }
    }
    draw_pack_page(k.s, *k.pack, k.page);
    return;
  }
  // The checker answers when a change is made, not at every step of a
  // drag (a large level takes it a good part of a second).
  if (!k.e.press) check(k);
  draw_editor(k.s, k.e, k.pictures.state, k.marks);
}

bool is_pack_file(const std::filesystem::path& path) { return path.extension() == PACK_FILE_EXTENSION; }

void edit(Session& k) {
  Services& s = k.s;
  s.use_pointer();
  s.enter_graphics_screen();
  game::load_sprites(k.pictures);
  k.e.sizes = picture_sizes(k.pictures.state);
  std::error_code error;
  const bool exists = std::filesystem::exists(k.path, error);
  if (is_pack_file(k.path)) {
    k.pack = exists ? read_pack_work(read_whole_file(k.path, k.path.string(), launcher::PACK_SIZE_LIMIT),
                                     k.path.filename().string())
                    : new_pack_work();
    k.page.file_name = k.path.filename().string();
    k.page.message = exists ? "" : "A new pack: Enter draws its first level";
    k.e.level = k.pack->levels.front().level;
    k.on_page = true;
  } else if (exists) {
    k.e.level = read_level(read_whole_file(k.path, k.path.string()), k.path.string());
    k.e.message = "Editing " + k.path.filename().string() + "  F1 keys";
  } else {
    k.e.message = "New level " + k.path.filename().string() + "  F1 keys";
  }
  while (!k.leave) {
    if (k.e.changed) {
      draw(k);
      k.e.changed = false;
    }
    s.wait_for_input();
    while (auto p = s.read_pointer_event()) {
      if (k.on_page) {
        page_pointer(k, *p);
      } else {
        pointer(k, *p);
      }
    }
    for (std::string typed = s.read_key(); !typed.empty() && !k.leave; typed = s.read_key()) {
      if (k.on_page) {
        page_key(k, typed);
      } else {
        key(k, typed);
      }
    }
  }
}

}  // namespace

int run_editor(Services& services, const std::filesystem::path& path) {
  return run_program(services, [&path](Services& s) {
    Session k{s, path, game::Game{s}, Editor{}, {}, {}, false, false, std::nullopt, 0, false, {}, false};
    k.e.file_name = path.string();
    try {
      edit(k);
    } catch (const QuitRequested&) {
      // The window closed: the editor ends at once. What was not saved is
      // kept beside the file, which stays as it was.
      if (k.e.unsaved) {
        write_beside(k, path.filename().string() + UNSAVED_SUFFIX, k.pack ? pack_text(k) : write_level(k.e.level));
      }
    }
  });
}

}  // namespace vortan::editor
