#include "launcher/session.hpp"

#include "game/core/program_entry.hpp"
#include "howto/howto.hpp"
#include "launcher/demo.hpp"
#include "launcher/startup_notice.hpp"
#include "logo/logo.hpp"
#include "player_files/formats.hpp"
#include "title/title.hpp"
#include "vortan/file_store.hpp"
#include "vortan/program.hpp"

namespace vortan::launcher {
namespace {

// Runs one program on fresh services; true when the window was closed while
// it ran, which ends the session.
bool run_one(Backend& backend, const FilePlaces& places, std::string command_line,
             const std::function<int(Services&)>& program, Machine* last_machine, int* status = nullptr) {
  // The services live only for this call, so the machine has to be copied out before returning.
  // Each run overwrites last_machine, which leaves the last program's state in it.
  Services services(backend, std::move(command_line), places);
  const int result = program(services);
  if (status != nullptr) *status = result;
  if (last_machine != nullptr) *last_machine = services.machine();
  return services.machine().quit_requested;
}

// The menu's choices that start the game, which reads the start files: the
// lock taken as they are written is let go only by the game.
bool starts_the_game(MenuAction action) {
  switch (action) {
    case MenuAction::NEW_GAME:
    case MenuAction::CONTINUE:
    case MenuAction::UNBEATABLE_LEVEL:
    case MenuAction::PRACTICE_1:
    case MenuAction::PRACTICE_2:
    case MenuAction::PRACTICE_3:
    case MenuAction::LOAD_SLOT: return true;
    default: return false;
  }
}

}  // namespace

void write_start_files(Services& s, const MenuChoice& choice, std::optional<FolderLock>& lock) {
  // Each written in one step: a start file left empty by a kill or a full
  // disk would stop the next start.
  const int level = start_level(choice.action);
  lock.emplace(s.file_places().working_directory);
  try {
    s.write_whole_file(START_LEVEL_FILE, player_files::lines_of({printed_number(level)}));
    if (choice.action == MenuAction::LOAD_SLOT) {
      s.write_whole_file(SAVED_GAME_CHOICE_FILE, player_files::lines_of({printed_number(choice.slot)}));
    }
  } catch (...) {
    // The failure is shown until a key: no other program waits so long.
    lock.reset();
    throw;
  }
}

int run_session(Backend& backend, const FilePlaces& places, const SessionOptions& options, Machine* last_machine) {
  if (!options.skip_intro) {
    if (run_one(backend, places, "", logo::run_logo, last_machine)) return 0;
    if (run_one(backend, places, std::string(title::TITLE_START_TOKEN), title::run_title, last_machine)) return 0;
  }
  if (!options.startup_problems.empty()) {
    const auto notice = [&](Services& s) {
      return run_program(s, [&](Services& n) { show_startup_notice(n, options.startup_problems); });
    };
    if (run_one(backend, places, "", notice, last_machine)) return 0;
  }
  MenuMemory memory;
  DemoTurns demos(backend.start_time_of_day());
  const std::vector<int> demo_list = options.demo ? demo_levels(places) : std::vector<int>{};
  const double demo_after = demo_list.empty() ? 0 : DEMO_AFTER_SECONDS;
  std::vector<PackEntry> packs =
      options.packs.empty() ? std::vector<PackEntry>{shipped_pack(places.working_directory)} : options.packs;
  // With more than one pack the session starts at their list.
  int current = packs.size() > 1 ? -1 : 0;
  while (true) {
    if (options.refresh_packs) {
      const std::size_t known = packs.size();
      packs = options.refresh_packs();
      if (packs.size() != known || current >= static_cast<int>(packs.size())) current = packs.size() > 1 ? -1 : 0;
    }
    MenuChoice choice;
    int status = 0;
    // Taken as the menu writes the start files, let go once the game has
    // read them (or the game did not start).
    std::optional<FolderLock> start_files_lock;
    FilePlaces pack_places = places;
    if (current >= 0) pack_places.working_directory = packs[static_cast<std::size_t>(current)].folder;
    const bool closed = run_one(
        backend, pack_places, "",
        [&](Services& s) {
          return run_program(s, [&](Services& menu) {
            if (current < 0) {
              std::vector<PackLine> lines;
              for (const PackEntry& pack : packs) {
                lines.push_back({pack.title, pack.author, pack.description, pack_progress(pack), pack.level_count()});
              }
              MenuSetting setting;
              setting.demo_after = demo_after;
              setting.packs_dropped = options.packs_dropped;
              setting.pointer = true;
              choice = choose_pack(menu, memory, lines, setting);
              return;
            }
            const PackEntry& pack = packs[static_cast<std::size_t>(current)];
            MenuSetting setting{demo_after,
                                pack.shape,
                                pack.shipped ? "" : pack.title,
                                packs.size() > 1,
                                options.packs_dropped,
                                static_cast<bool>(options.edit_levels),
                                true,
                                pack.shipped};
            choice = run_menu(menu, memory, setting);
            if (starts_the_game(choice.action)) write_start_files(menu, choice, start_files_lock);
          });
        },
        last_machine, &status);
    if (closed || status != 0 || choice.action == MenuAction::QUIT) return status;
    if (choice.action == MenuAction::PACK) {
      current = choice.slot;
    } else if (choice.action == MenuAction::PACKS) {
      current = packs.size() > 1 ? -1 : 0;
    } else if (choice.action == MenuAction::DEMO) {
      if (play_demo(backend, places, demos.next(demo_list))) return 0;
    } else if (choice.action == MenuAction::EDITOR) {
      if (options.edit_levels(backend, places)) return 0;
    } else if (choice.action == MenuAction::INSTRUCTIONS) {
      const auto instructions = [](Services& s) { return howto::run_howto(s, howto::Leave::SPACE_OR_ESC); };
      if (run_one(backend, pack_places, "", instructions, last_machine)) return 0;
    } else if (starts_the_game(choice.action)) {
      const PackEntry& pack = packs[static_cast<std::size_t>(current)];
      const game::LevelSet levels = level_set_of(pack.shape, pack.shipped);
      const auto read = [&start_files_lock] { start_files_lock.reset(); };
      const auto play = [levels, &read](Services& s) { return game::run_game(s, game::Build::MAIN, levels, read); };
      if (run_one(backend, pack_places, std::string(game::START_TOKEN), play, last_machine)) return 0;
    }
  }
}

}  // namespace vortan::launcher
