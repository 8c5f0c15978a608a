/*
 * Turns the command line into one run of the program and its exit status. Bad options, help and
 * version are answered at once; the rest goes to run, whose exceptions end here as a message and
 * status 1. A run settles the settings, the window, the player's directory and the packs in that
 * order, then starts either the editor or the session. Recording and replay are wrappers that take
 * over the window's backend, so the game code is the same in all three cases.
 */
#include "launcher/launcher.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "editor/editor_program.hpp"
#include "launcher/options.hpp"
#include "launcher/packs.hpp"
#include "launcher/player_file_check.hpp"
#include "launcher/player_files.hpp"
#include "launcher/recorded_session.hpp"
#include "launcher/session.hpp"
#include "launcher/settings.hpp"
#include "player_files/player_files.hpp"
#include "vortan/read_file.hpp"
#include "vortan/replay.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::launcher {
namespace {

// A line each, for reports of several lines (a pack's checker findings).
void say(const std::string& text) {
  // Only the first line gets the program's name: "a\nb" prints "vortan: a" and then "b". A text
  // that ends in a line feed prints an empty last line.
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::fprintf(stderr, "%s%s\n", start == 0 ? "vortan: " : "", printable_text(line).c_str());
    if (end == std::string::npos) return;
    start = end + 1;
  }
}

// Reads the settings file, making a default one first, and applies the command line's options to
// what it holds. Problems found in the file are both printed and added to `problems` for the
// caller to show.
Settings load_settings(const Environment& environment, const LauncherOptions& options,
                       std::vector<std::string>& problems) {
  const std::filesystem::path path = settings_path(environment);
  std::string unwritten;
  // A false result alone is no failure; only one that comes with a text is reported. That report
  // goes to standard error and not into `problems`, so the window does not show it.
  if (!write_default_settings_file(path, &unwritten) && !unwritten.empty()) say(unwritten);
  ParsedSettings parsed = read_settings_file(path);
  for (const std::string& problem : parsed.problems) say(problem);
  problems.insert(problems.end(), parsed.problems.begin(), parsed.problems.end());
  return with_options(parsed.settings, options);
}

// Installs a pack without opening a window or reading the settings. A refused pack gives status 1
// with the installer's own message.
int install(const LauncherOptions& options) {
  const std::filesystem::path directory = player_directory(process_environment());
  player_files::make_first_run_files(directory);
  const PackInstall result = install_pack_file(options.install_pack_path, directory, default_data_directory());
  say(result.message);
  return result.installed ? 0 : 1;
}

int run(const LauncherOptions& options) {
  if (!options.install_pack_path.empty()) return install(options);
  const Environment environment = process_environment();
  // Start-up problems go to standard error and, but in a recorded or
  // replayed run (whose keys must meet the same screens), into the window.
  std::vector<std::string> problems;
  const Settings settings = load_settings(environment, options, problems);
  SessionOptions session;
  session.skip_intro = options.skip_intro;
  session.demo = settings.demo;

  std::filesystem::path directory;
  std::unique_ptr<Backend> backend = make_backend(window_settings(settings));
  // These two pointers own nothing. They look into the wrapper that `backend` owns, to ask for its
  // outcome after the session, so `backend` must not be replaced once they are set.
  ReplayBackend* replay = nullptr;
  RecordingBackend* recorder_backend = nullptr;
  if (!options.replay_path.empty()) {
    // The files and the note are taken from the recording before it is moved into the replay
    // backend; afterwards it is no longer usable here. The note overrides the skip-intro option,
    // because the recorded keys fit only the screens they were pressed on.
    Recording recording = read_recording(options.replay_path);
    directory = make_replay_directory();
    restore_player_files(recording, directory);
    session.skip_intro = recording.note(SKIP_INTRO_NOTE) == "1";
    say("replaying " + options.replay_path + " in " + directory.string());
    auto replay_backend = std::make_unique<ReplayBackend>(std::move(recording), std::move(backend));
    // Taken before the ownership moves on. Moving the unique_ptr leaves the object where it is, so
    // the pointer stays good.
    replay = replay_backend.get();
    backend = std::move(replay_backend);
  } else {
    directory = player_directory(environment);
    for (const std::string& name : player_files::make_first_run_files(directory)) {
      say("made " + player_files::player_file_path(directory, name).string());
    }
    for (const std::string& report : check_player_files(directory)) {
      say(report);
      problems.push_back(report);
    }
    if (options.record_path.empty()) session.startup_problems = problems;
    // A recording keeps the player's own files only, so a recorded session
    // plays the shipped levels.
    if (options.pack_path.empty() && options.record_path.empty()) {
      // Dropped packs are installed before the list is read, so a new one appears in the same
      // refresh. The folder is captured by value, and the session can call this again at a later
      // time.
      session.refresh_packs = [directory] {
        for (const std::string& report : install_dropped_packs(directory, default_data_directory())) say(report);
        return known_packs(directory);
      };
      session.packs_dropped = [directory] { return pack_dropped(directory); };
      session.packs = session.refresh_packs();
    }
    // The menu's editor works on the player's own pack, in his folder.
    if (options.record_path.empty()) {
      session.edit_levels = [directory](Backend& editing, const FilePlaces& places) {
        std::filesystem::create_directories(directory / EDITED_PACK_FOLDER);
        Services services(editing, "", places);
        editor::run_editor(services, directory / EDITED_PACK_FOLDER / EDITED_PACK_FILE);
        // Tells the menu whether the player asked to quit while in the editor, read while the
        // editor's services still exist.
        return services.machine().quit_requested;
      };
    }
  }
  // A pack tried without installing plays in a folder of its own.
  std::optional<TemporaryFolder> tried_pack;
  if (!options.pack_path.empty()) {
    const std::string bytes = read_whole_file(options.pack_path, options.pack_path, PACK_SIZE_LIMIT);
    const PackReading reading = check_pack(bytes, default_data_directory());
    // A pack with a problem ends the run before any folder is made for it.
    if (!reading.problem.empty()) {
      say(options.pack_path + ": " + reading.problem);
      return 1;
    }
    // The optional is declared outside this block so that the folder lasts until the run returns;
    // the session's pack entry holds its path.
    tried_pack.emplace("vortan-pack");
    lay_out_pack(reading.pack, bytes, tried_pack->path());
    // The tried pack replaces the whole list, and since refresh_packs was not set for this run,
    // nothing brings the installed packs back.
    session.packs = {PackEntry{reading.pack.title, reading.pack.author, reading.pack.description, reading.pack.shape(),
                               tried_pack->path(), false}};
  }
  if (!options.record_path.empty()) {
    // Every start file read before the recording is begun: one that cannot
    // be read ends the run with no recording made.
    const std::vector<RecordedFile> files = read_session_files(directory);
    auto recorder = std::make_unique<RecordingBackend>(std::move(backend), options.record_path);
    recorder_backend = recorder.get();
    // The note and the start files go into the recording before the session makes its first call.
    // A replay needs both before it starts, and it compares the note with "1".
    recorder->record_note(SKIP_INTRO_NOTE, session.skip_intro ? "1" : "0");
    record_player_files(*recorder, files);
    backend = std::move(recorder);
  }

  FilePlaces places;
  places.working_directory = directory;
  places.data_directory = default_data_directory();
  int status = 0;
  if (options.edit) {
    Services services(*backend, "", places);
    status = editor::run_editor(services, options.edit_path);
  } else {
    status = run_session(*backend, places, session);
  }
  // A recording that could not be written whole is a failure of the run.
  if (recorder_backend != nullptr) recorder_backend->finish();
  // A replay that reached its end, or was stopped, keeps the status of the session. One that
  // diverged or ran short makes it 1, and only the one that ran short is reported here.
  if (replay != nullptr) {
    const ReplayStatus& result = replay->status();
    if (result.complete()) {
      say("the replay ended where the recording did; its files are in " + directory.string());
    } else if (result.stopped) {
      say("the replay was stopped after " + std::to_string(result.calls_used) + " of " +
          std::to_string(result.calls_total) + " calls");
    } else {
      if (!result.diverged) say("the replay ended before the recording did");
      status = 1;
    }
  }
  return status;
}

}  // namespace

int launcher_main(const std::vector<std::string>& words) {
  const ParsedOptions parsed = parse_options(words);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "vortan: %s\nTry 'vortan --help'.\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::fputs(version_text().c_str(), stdout);
    std::printf("pictures and levels: %s\n", default_data_directory().c_str());
    return 0;
  }
  // Everything that can throw in a run, from reading a pack to playing, ends in one of these
  // handlers and so in status 1.
  try {
    return run(parsed.options);
  } catch (const ServiceError& error) {
    say(error.what());
  } catch (const std::exception& error) {
    say(error.what());
  }
  return 1;
}

}  // namespace vortan::launcher
