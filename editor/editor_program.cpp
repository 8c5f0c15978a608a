#include "editor/editor_program.hpp"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

#include "editor/editor_session.hpp"
#include "editor/pack_export.hpp"
#include "game/assets/level_loader.hpp"
#include "game/assets/sprites.hpp"
#include "launcher/pack_file.hpp"
#include "vortan/file_store.hpp"
#include "vortan/program.hpp"
#include "vortan/read_file.hpp"

namespace vortan::editor {
namespace {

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
  "Press a key or click",
};
// clang-format on

void show_text_page(Session& k, const std::vector<std::string>& lines) {
  Services& s = k.s;
  s.enter_text_screen();
  s.set_text_colour(7);
  for (const std::string& line : lines) s.print_text(line.substr(0, 79), Ending::NEWLINE);
  s.wait_for_new_key_or_click();
  s.enter_graphics_screen();
  k.e.changed = true;
}

void show_findings(Session& k) {
  std::vector<std::string> lines{"WHAT THE CHECKER FINDS", ""};
  if (k.marks.empty()) lines.push_back("Nothing: every card, terminal and the exit can be reached.");
  for (const Mark& m : k.marks) lines.push_back("- " + m.text);
  lines.insert(lines.end(), {"", "Press a key or click"});
  show_text_page(k, lines);
}

std::string work_text(Session& k) { return k.pack ? pack_text(k) : write_level(k.e.level); }

// The work kept beside the file, else in the temporary folder: where it
// went, or "" when it could be written nowhere.
std::string keep_work(Session& k) {
  const std::string bytes = work_text(k);
  try {
    write_beside(k, k.unsaved_name, bytes);
    k.kept_unsaved = bytes;
    return k.unsaved_name;
  } catch (const ServiceError&) {
    // The folder takes nothing now (full, read-only): the temporary folder.
  }
  std::error_code error;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) return "";
  try {
    const std::string name = free_name(temporary, k.unsaved_name);
    write_file_safely(temporary, name, bytes);
    return (temporary / name).string();
  } catch (const ServiceError&) {
    return "";
  }
}

// Once saved, the file holds the work: the FILE.unsaved this session wrote goes.
void drop_unsaved(Session& k) {
  if (!k.kept_unsaved) return;
  const FolderLock lock(folder_of(k.path), [](const std::string&) {});
  std::error_code error;
  std::filesystem::remove(folder_of(k.path) / k.unsaved_name, error);
  k.kept_unsaved.reset();
}

// A save that fails leaves the editor as it was, the file as it was, and the
// work kept where it can be; the player is told why and where.
}  // namespace

void save_work(Session& k) {
  try {
    if (k.pack) {
      save_pack(k);
    } else {
      write_own_file(k, write_level(k.e.level));
      k.e.unsaved = false;
      k.e.message = "Saved " + k.path.filename().string();
    }
  } catch (const ChangedElsewhere& changed) {
    const std::string kept = keep_work(k);
    show_text_page(
        k, {"NOT SAVED", "", changed.text(), "", "Another program changed it since this editor read it:",
            "it is not written over. Your work is still open here" + std::string(kept.empty() ? "." : ", and kept in"),
            kept, "", "S again writes your work over the other; or leave, and open", "the file again to see both.", "",
            "Press a key"});
    say(k, "Not saved: changed elsewhere");
    return;
  } catch (const ServiceError& error) {
    const std::string kept = keep_work(k);
    show_text_page(k,
                   {"NOT SAVED", "", error.text() + ": " + error.detail(), "",
                    kept.empty() ? "The work is still open here; it could be kept nowhere."
                                 : "The work is still open here, and kept in",
                    kept, "", "Free some space (or make the folder writable) and press S again.", "", "Press a key"});
    say(k, "Not saved: " + error.text());
    return;
  }
  if (!k.e.unsaved) drop_unsaved(k);
}

namespace {

// The level as a pack of one level beside the level file: NAME.vortanpack.
void export_level(Session& k) {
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
  if (!may_replace(k, name)) return;
  write_beside(k, name, single_level_pack(k.e.level, names));
  k.s.share_file(folder_of(k.path) / name);  // in the browser, a download
  k.e.message = "Exported " + name;
  if (!k.marks.empty()) k.e.message += " (not sound yet)";
}

// Only where the game can start the player, his whole picture on the
// playfield: a pointer there is snapped to the grid and kept inside.
void play_from_pointer(Session& k) {
  if (!k.e.pointer) return;
  const Point p = *k.e.pointer;
  if (!(p.x >= game::START_X_MIN && p.x <= game::START_X_MAX && p.y >= game::START_Y_MIN && p.y <= game::START_Y_MAX)) {
    k.e.message = "Not a place to start the player";
    return;
  }
  const Point at = snap(k.e, p);
  play(k, k.e.level,
       Point{std::clamp<double>(at.x, game::START_X_MIN, game::START_X_MAX),
             std::clamp<double>(at.y, game::START_Y_MIN, game::START_Y_MAX)});
}

}  // namespace

// An export that fails says why; the work stays open.
void export_work(Session& k) {
  try {
    export_level(k);
  } catch (const ServiceError& error) {
    say(k, "Not exported: " + error.text());
  }
}

namespace {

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
    save_work(k);
  } else if (key == "e" || key == "E") {
    export_work(k);
  } else if (key == "c" || key == "C") {
    show_findings(k);
  } else if (key == "p" || key == "P") {
    play(k, k.e.level, std::nullopt);
  } else if (key == "x" || key == "X") {
    play_from_pointer(k);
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

void draw(Session& k) {
  if (k.on_page) {
    draw_page(k);
    return;
  }
  // The checker answers when a change is made, not at every step of a
  // drag (a large level takes it a good part of a second).
  if (!k.e.press) check(k);
  draw_editor(k.s, k.e, k.pictures.state, k.marks);
}

// Where the editor can be ended with no word to it (a page closed), the work
// not saved is kept in FILE.unsaved as it changes, as a closed window keeps
// it; once saved, the file holds it and the FILE.unsaved of this session goes.
void keep_unsaved(Session& k) {
  std::optional<std::string> wanted;
  if (k.e.unsaved) wanted = work_text(k);
  if (wanted == k.kept_unsaved) return;
  if (wanted) {
    write_beside(k, k.unsaved_name, *wanted);
    k.kept_unsaved = wanted;
  } else {
    drop_unsaved(k);
  }
}

// Why the bytes of a file opened as a level are not one, or "".
std::string not_a_level(const std::string& text) {
  if (!text.empty() && launcher::read_pack_text(text).problem.empty())
    return std::string("A level pack: open it by a name ending ") + PACK_FILE_EXTENSION;
  return level_text_problem(text);
}

// Work an earlier session kept in FILE.unsaved is offered back; when the
// player leaves it, this session keeps its own in a name of its own.
void offer_unsaved(Session& k) {
  const std::filesystem::path folder = folder_of(k.path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(folder / k.unsaved_name, error)) return;
  const std::string kept = k.unsaved_name;
  k.unsaved_name = free_name(folder, kept);
  std::optional<std::string> text;
  try {
    text = read_whole_file(folder / kept, kept, launcher::PACK_SIZE_LIMIT);
    if (k.pack) {
      PackWork pack = read_pack_work(*text, kept);
      if (!ask_yes(k, "Open the kept " + kept + "?")) {
        say(k, kept + " left as it was");
        return;
      }
      k.pack = std::move(pack);
      k.e.level = k.pack->levels.front().level;
    } else {
      if (!not_a_level(*text).empty()) throw ServiceError(not_a_level(*text), kept);
      Level level = read_level(*text, kept);
      if (!ask_yes(k, "Open the kept " + kept + "?")) {
        say(k, kept + " left as it was");
        return;
      }
      k.e.level = std::move(level);
    }
  } catch (const ServiceError&) {
    say(k, kept + " is not readable: left alone");
    return;
  }
  // His choice: the kept work is this session's now, written to the file by S.
  k.unsaved_name = kept;
  k.kept_unsaved = text;
  k.e.unsaved = true;
  say(k, "The work kept: S saves it");
}

void edit(Session& k) {
  Services& s = k.s;
  s.use_pointer();
  s.enter_graphics_screen();
  game::load_sprites(k.pictures);
  k.e.sizes = picture_sizes(k.pictures.state);
  std::error_code error;
  const bool exists = std::filesystem::exists(k.path, error);
  // Read once: a save writes over the file only while it still holds this.
  const bool pack_name = launcher::is_pack_file_name(k.path.filename().string());
  if (exists)
    k.on_disk = read_whole_file(k.path, k.path.string(), pack_name ? launcher::PACK_SIZE_LIMIT : FILE_SIZE_LIMIT);
  // A pack by its name, or by its first line whatever its name.
  if (pack_name || (k.on_disk && launcher::starts_as_pack(*k.on_disk))) {
    k.pack = exists ? read_pack_work(*k.on_disk, k.path.string()) : new_pack_work();
    k.page.file_name = k.path.filename().string();
    k.page.message = exists ? "" : "A new pack: Enter draws its first level";
    k.e.level = k.pack->levels.front().level;
    k.on_page = true;
  } else if (exists) {
    // Only a level is written over: any other file is left as it is.
    const std::string& text = *k.on_disk;
    if (const std::string problem = not_a_level(text); !problem.empty()) throw ServiceError(problem, k.path.string());
    k.e.level = read_level(text, k.path.string());
    k.e.message = "Editing " + k.path.filename().string() + "  F1 keys";
  } else {
    k.e.message = "New level " + k.path.filename().string() + "  F1 keys";
  }
  // Asked on the desktop only: the browser's page writes its copy as the
  // work changes and has no such question yet.
  if (!s.ends_without_notice()) offer_unsaved(k);
  while (!k.leave) {
    if (k.e.changed) {
      draw(k);
      k.e.changed = false;
      if (!k.e.press && s.ends_without_notice()) {
        try {
          keep_unsaved(k);
        } catch (const ServiceError& failure) {
          say(k, "Not kept: " + failure.text());
        }
      }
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
    Session k{s,
              path,
              game::Game{s},
              Editor{},
              {},
              {},
              false,
              false,
              std::nullopt,
              0,
              false,
              {},
              false,
              path.filename().string() + UNSAVED_SUFFIX,
              std::nullopt,
              std::nullopt};
    k.e.file_name = path.string();
    try {
      edit(k);
    } catch (const QuitRequested&) {
      // The window closed: the editor ends at once. What was not saved is
      // kept beside the file, which stays as it was.
      if (k.e.unsaved) keep_work(k);
    }
  });
}

}  // namespace vortan::editor
