// The level editor's session, shared by the program's parts: what is being
// edited (a level file, or a level pack and its page), the checker's
// findings, and the helpers that speak to the player, write files and play a
// level. Private to the editor.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.hpp"
#include "editor/editor_screen.hpp"
#include "editor/pack_page.hpp"
#include "editor/pack_work.hpp"
#include "game/game.hpp"
#include "vortan/services.hpp"

namespace vortan::editor {

// Key texts of the typed-key queue.
inline const std::string KEY_F1("\0;", 2);
inline const std::string KEY_UP("\0H", 2);
inline const std::string KEY_DOWN("\0P", 2);
inline const std::string KEY_LEFT("\0K", 2);
inline const std::string KEY_RIGHT("\0M", 2);
inline const std::string KEY_DELETE("\0S", 2);
inline const std::string KEY_PAGE_UP("\0I", 2);
inline const std::string KEY_PAGE_DOWN("\0Q", 2);
inline constexpr char KEY_ESCAPE = 27;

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
  // Where this session keeps work not saved, beside the file: FILE.unsaved,
  // or a free FILE.unsaved-N when an earlier session's work is there; and
  // what it holds, when this session wrote it (or opened it).
  std::string unsaved_name;
  std::optional<std::string> kept_unsaved;
  // The edited file's bytes as this session last read or wrote them (none:
  // it was not there): a save writes over the file only while it holds them.
  std::optional<std::string> on_disk;
};

std::filesystem::path folder_of(const std::filesystem::path& path);
// What the checker finds in `level`, asked once for each level drawn;
// whether it was asked already.
const std::vector<Mark>& findings(Session& k, const Level& level);
bool checked_already(const Session& k, const Level& level);
// The findings of the level being edited, for its marks.
void check(Session& k);

// A pack's level being edited goes back into the pack (its history with it
// when `leaving`); the editor turns to a level, or to the page.
void keep_level(Session& k, bool leaving);
void open_level(Session& k, int index);
void show_page(Session& k);
// "Level 3 Among the cranes".
std::string level_words(const Session& k, int index);

// Writes the file beside the edited one in one step, under the folder's lock.
void write_beside(Session& k, const std::string& name, const std::string& bytes);
// A save refused because another program changed the edited file (or made
// it) since this session read or wrote it: the file is left as it is.
class ChangedElsewhere : public ServiceError {
 public:
  using ServiceError::ServiceError;
};
// Writes the edited file itself, as write_beside does, only while it holds
// what this session read or last wrote; else ChangedElsewhere, nothing
// written, and the next save may write over what is there now.
void write_own_file(Session& k, const std::string& bytes);
// True when the player answers `question` with Y.
bool ask_yes(Session& k, const std::string& question);
// True when `name` beside the edited file may be written: it is not there,
// or the player lets it be replaced (else he is told it was kept).
bool may_replace(Session& k, const std::string& name);
// The first of `name`, `name`-2, `name`-3 ... that `folder` does not hold.
std::string free_name(const std::filesystem::path& folder, const std::string& name);
// The page's and the status line's word.
void say(Session& k, const std::string& words);
// A line typed after `prompt`, trimmed.
std::string ask(Session& k, const char* prompt);
// Plays the level from its start, or from `from`, and comes back.
void play(Session& k, const Level& level, std::optional<Point> from);

// S and E, on a level or a pack's page: a failure is told, the work stays
// open and is kept (editor_program.cpp).
void save_work(Session& k);
void export_work(Session& k);

// A pack's page and its saving (pack_editing.cpp).
// The pack as its file, every level kept, the unsound ones named in a comment.
std::string pack_text(Session& k);
void save_pack(Session& k);
// The pack to share, only when every level is sound.
void export_whole_pack(Session& k);
void page_key(Session& k, const std::string& key);
void page_pointer(Session& k, const PointerEvent& p);
// Draws the page, with the checker's word on each level.
void draw_page(Session& k);

}  // namespace vortan::editor
