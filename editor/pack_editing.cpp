// A level pack in the editor: its page's keys and pointer, and saving and
// exporting the whole pack.
#include <algorithm>

#include "editor/editor_session.hpp"
#include "editor/pack_export.hpp"

namespace vortan::editor {
namespace {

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

}  // namespace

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
  write_own_file(k, pack_text(k));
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
  if (!may_replace(k, name)) return;
  write_beside(k, name, text);
  k.s.share_file(folder_of(k.path) / name);  // in the browser, a download
  if (name == k.path.filename().string()) {
    k.e.unsaved = false;
    k.on_disk = text;
  }
  say(k, "Exported " + name);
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
    save_work(k);
  } else if (key == "e" || key == "E") {
    export_work(k);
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

void draw_page(Session& k) {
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
}

}  // namespace vortan::editor
