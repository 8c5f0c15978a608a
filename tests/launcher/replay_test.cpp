// Recording and replay: the text form of the calls, and whole sessions played
// back to the same screen and files; a replay that goes astray says so and
// ends.
#include <gtest/gtest.h>

#include "launcher/menu_screen.hpp"
#include "launcher/recorded_session.hpp"
#include "launcher_rig.hpp"
#include "player_files/player_files.hpp"
#include "vortan/replay.hpp"
#include "vortan/services.hpp"

namespace vortan::launcher::testing {
namespace {

// A round trip through text: three calls are filled in by hand, written with recorded_call_line,
// joined to hand-written notes and files, and parsed again. Each call leaves some fields at their
// defaults, so a value that leaks from one line into the next shows up as well as one lost in
// writing.
TEST(RecordingText, EveryFieldOfACallReadsBack) {
  RecordedCall wait;
  wait.kind = RecordedCall::Kind::WAIT_UNTIL;
  wait.value = 0.1 + 0.2;  // not a short decimal: must come back bit for bit
  wait.time = 1.0 / 3.0;
  // The explicit length keeps the leading NUL; built from the bare literal, the string would end
  // there and be empty.
  wait.keys = {std::string("\0H", 2), "\r", "q"};
  wait.scan_code = 0xC8;
  RecordedCall input;
  input.kind = RecordedCall::Kind::WAIT_FOR_INPUT;
  input.time = 2;
  // The key list is empty here, so only the flag can tell that the queue was replaced. The wait
  // call is the opposite case: keys present, flag unset.
  input.queue_replaced = true;  // emptied
  input.quit = true;
  // (319, 199) is the largest position tried here; x = 320 is among the refused forms in the next
  // test.
  wait.pointer = {{PointerEvent::Kind::DOWN, 40, 60, PointerButton::LEFT},
                  {PointerEvent::Kind::UP, 319, 199, PointerButton::RIGHT},
                  {PointerEvent::Kind::MOVE, 0, 0, PointerButton::LEFT}};
  input.pointer_replaced = true;  // emptied
  RecordedCall now;
  now.kind = RecordedCall::Kind::NOW;
  now.value = 1e-7;

  const std::string text = std::string(RECORDING_HEADER) + "\nnote skip-intro 1\nnote who a b c\nfile empty.dat\n" +
                           "file GFX\\SM.gfx 300d0a\nabsent LG.FLG\nattach\n" + recorded_call_line(wait) + "\n" +
                           recorded_call_line(input) + "\n" + recorded_call_line(now) + "\n";
  const Recording recording = parse_recording(text, "test");
  EXPECT_EQ(recording.note("skip-intro"), "1");
  EXPECT_EQ(recording.note("who"), "a b c");
  EXPECT_EQ(recording.note("nobody"), std::nullopt);
  ASSERT_EQ(recording.files.size(), 3u);
  EXPECT_EQ(recording.files[0].bytes, "");
  EXPECT_EQ(recording.files[1].name, "GFX\\SM.gfx");
  EXPECT_EQ(recording.files[1].bytes, "0\r\n");
  // A file recorded as absent has no bytes at all, unlike the empty file above, whose bytes are an
  // empty string.
  EXPECT_EQ(recording.files[2].bytes, std::nullopt);
  ASSERT_EQ(recording.calls.size(), 4u);
  EXPECT_EQ(recording.calls[0].kind, RecordedCall::Kind::ATTACH);
  const RecordedCall& w = recording.calls[1];
  EXPECT_EQ(w.kind, RecordedCall::Kind::WAIT_UNTIL);
  // Compared exactly, without a tolerance: 0.1 + 0.2 is 0.30000000000000004, and a text shortened
  // to 0.3 would fail here.
  EXPECT_EQ(w.value, wait.value);
  EXPECT_EQ(w.time, wait.time);
  EXPECT_EQ(w.keys, wait.keys);
  EXPECT_FALSE(w.queue_replaced);
  EXPECT_EQ(w.scan_code, 0xC8);
  EXPECT_EQ(w.pointer, wait.pointer);
  EXPECT_FALSE(w.pointer_replaced);
  EXPECT_FALSE(w.quit);
  const RecordedCall& i = recording.calls[2];
  EXPECT_TRUE(i.queue_replaced);
  EXPECT_TRUE(i.keys.empty());
  EXPECT_TRUE(i.pointer_replaced);
  EXPECT_TRUE(i.pointer.empty());
  EXPECT_TRUE(i.quit);
  EXPECT_FALSE(i.scan_code.has_value());
  EXPECT_EQ(recording.calls[3].value, 1e-7);
  EXPECT_EQ(recording.calls[3].line, 10);
}

TEST(RecordingText, MalformedLinesAreRefusedWithTheirNumber) {
  const std::string header = std::string(RECORDING_HEADER) + "\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"poll\n", "line 2: the time (@) is missing"},
      {"wait x @1\n", "line 2: \"x\" is not a number"},
      {"poll @1 +zz\n", "line 2: \"zz\" is not hexadecimal"},
      {"poll @1 s300\n", "line 2: a scan code"},
      {"poll @1 s2.5\n", "line 2: a scan code"},
      // strtod reads these; no conversion of a call may meet them.
      {"poll @0 snan\n", "line 2: \"nan\" is not a number"},
      {"poll @inf\n", "line 2: \"inf\" is not a number"},
      {"day 1e30\n", "line 2: a time of day is from 0 to below 86400"},
      {"day -0.5\n", "line 2: a time of day"},
      {"day 86400\n", "line 2: a time of day"},
      {"poll @1 +\n", "line 2: an empty list of keys"},
      {"poll @1 p+\n", "line 2: an empty list of pointer events"},
      {"poll @1 p+d320:0\n", "line 2: \"d320:0\" is not a pointer event"},
      {"poll @1 p+x1:2\n", "line 2: \"x1:2\" is not a pointer event"},
      {"poll @1 p+d1:2:3\n", "line 2: \"d1:2:3\" is not a pointer event"},
      {"poll @1 p+d1:2 p+u1:2\n", "line 2: more than one list of pointer events"},
      {"poll @1 jump\n", "line 2: \"jump\" is not a field"},
      {"now\n", "line 2: a number is missing"},
      {"fly 3\n", "line 2: \"fly\" is not a kind of call"},
      {"attach\nnote late 1\n", "line 3: notes and files go before the first call"},
      {"attach\nend\nattach\n", "line 4: nothing goes after the end line"},
  };
  for (const auto& [body, reason] : cases) {
    try {
      parse_recording(header + body, "r.rec");
      // Records a failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << body << " was accepted";
    } catch (const ServiceError& error) {
      EXPECT_NE(std::string(error.what()).find("r.rec " + reason), std::string::npos) << error.what();
    }
  }
  // The day's first and last moments are times of day.
  EXPECT_EQ(parse_recording(header + "day 0\n", "r.rec").calls.at(0).value, 0);
  EXPECT_EQ(parse_recording(header + "day 86399.99\n", "r.rec").calls.at(0).value, 86399.99);
  // Text without the header, empty text and a file that cannot be opened fail with the same
  // exception type as a malformed line.
  EXPECT_THROW(parse_recording("now 1\n", "r.rec"), ServiceError);
  EXPECT_THROW(parse_recording("", "r.rec"), ServiceError);
  EXPECT_THROW(read_recording("/nonexistent/r.rec"), ServiceError);
}

// A game from the menu: the intro, a walk, one step faster, a save into slot
// 3, Q, and Quit from the menu again.
const char* const GAME_SCRIPT =
    "at 0.5 type {ENTER}\n"
    "+3 type {SPACE}\n"
    "+3 press RIGHT\n"
    "+0.7 release RIGHT\n"
    "+0.2 press DOWN\n"
    "+0.4 release DOWN\n"
    "+0.3 type .\n"
    "+0.5 press F2\n"
    "+0.05 release F2\n"
    "+0.5 type 3{ENTER}\n"
    "+0.5 type Alice{ENTER}\n"
    "+1 type q\n"
    "+2 type {END}{ENTER}\n";

// Plays a script on the headless backend while recording it. Afterwards the recording, the final
// machine state and the player files in home are there to compare a replay against.
struct RecordedRun {
  PlayerHome home;
  // Initialised from home, so it must stay declared after it.
  std::filesystem::path recording = home.scratch.path() / "run.rec";
  Machine last;

  explicit RecordedRun(const std::string& script) {
    auto recorder = std::make_unique<RecordingBackend>(headless_backend(home.scratch.path(), script), recording);
    // The note and the starting files go in before run_session makes its first call; the parser
    // refuses either after a call.
    recorder->record_note(SKIP_INTRO_NOTE, "1");
    record_player_files(*recorder, read_session_files(home.directory));
    SessionOptions options;
    options.skip_intro = true;
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_EQ(run_session(*recorder, home.places(), options, &last), 0);
    // Completes the recording with its end line; without this call the recorder would remove the
    // file when destroyed.
    recorder->finish();
  }
};

// Plays a recording back in a folder of its own, starting from the files it holds, and keeps the
// final machine state and the replay's status.
struct ReplayedRun {
  TemporaryFolder scratch;
  std::filesystem::path directory = scratch.path() / "replay";
  Machine last;
  ReplayStatus status;

  explicit ReplayedRun(Recording recording) {
    // Must come before the recording is moved into the backend below, and before the session reads
    // its files.
    restore_player_files(recording, directory);
    ReplayBackend replay(std::move(recording), nullptr);
    FilePlaces places;
    places.working_directory = directory;
    places.data_directory = VORTAN_SOURCE_DATADIR;
    SessionOptions options;
    // Same choice as in RecordedRun; with the intro played, the session's calls would not match
    // the recorded ones.
    options.skip_intro = true;
    // Zero is expected of a replay that diverges too: going astray is told by the status, not by
    // the exit code.
    EXPECT_EQ(run_session(replay, places, options, &last), 0);
    // Copied out because the backend ends with this constructor.
    status = replay.status();
  }
};

TEST(Replay, ARecordedGameEndsInTheSameScreenAndFiles) {
  RecordedRun recorded(GAME_SCRIPT);
  // The run did play: the game wrote the faster speed and the save.
  ASSERT_EQ(recorded.home.get("speed.dat"), " 80 \r\n");
  // Slot 3, with the five letters of the name padded to eight characters.
  ASSERT_NE(recorded.home.get("GFX\\SM.gfx").find("3,\"Alice   \",1,100\r\n"), std::string::npos);

  ReplayedRun replayed(read_recording(recorded.recording));
  EXPECT_TRUE(replayed.status.complete()) << replayed.status.message;
  EXPECT_EQ(replayed.status.calls_used, replayed.status.calls_total);
  // Guards against a pass on a session that ended almost at once.
  EXPECT_GT(replayed.status.calls_total, 1000u);

  EXPECT_EQ(replayed.last.mode, recorded.last.mode);
  EXPECT_TRUE(replayed.last.pixels == recorded.last.pixels);
  EXPECT_TRUE(replayed.last.palette == recorded.last.palette);
  EXPECT_TRUE(replayed.last.cells == recorded.last.cells);
  for (const std::string_view name : session_file_names()) {
    const auto path = player_files::player_file_path(replayed.directory, name);
    // Presence is compared first: a file the recorded game did not leave must not appear after the
    // replay either.
    EXPECT_EQ(std::filesystem::exists(path), recorded.home.has(name)) << name;
    if (recorded.home.has(name)) {
      EXPECT_EQ(read_file(path), recorded.home.get(name)) << name;
    }
  }
}

// The menu's entries chosen by clicks: the clicks are in the recording, and
// the replay plays the same game to the same end.
TEST(Replay, ClicksOnTheMenuAreRecordedAndPlayedBack) {
  // Text rows count from 1 and are 8 pixels high, so this is the middle of the entry's row: row 10
  // would give 8 * 9 + 4 = 76.
  const std::string click_new_game = "click 100 " + std::to_string(8 * (main_entry_row(0) - 1) + 4);
  const std::string click_quit = "click 100 " + std::to_string(8 * (main_entry_row(7) - 1) + 4);
  std::string script = GAME_SCRIPT;
  // The lengths 12 and 17 are those of the searched texts and must change with them. The times
  // before them stay, so only the means of choosing differs. If GAME_SCRIPT no longer held a text,
  // find would give npos and replace would throw.
  script.replace(script.find("type {ENTER}"), 12, click_new_game);
  script.replace(script.find("type {END}{ENTER}"), 17, click_quit);
  RecordedRun recorded(script);
  ASSERT_EQ(recorded.home.get("speed.dat"), " 80 \r\n") << "the click did not start the game";
  const std::string text = read_file(recorded.recording);
  // Shows that pointer events, and a press at x = 100, were written to the file; without them the
  // replay below would prove nothing about clicks.
  EXPECT_NE(text.find(" p+"), std::string::npos);
  EXPECT_NE(text.find("d100:"), std::string::npos);

  ReplayedRun replayed(read_recording(recorded.recording));
  EXPECT_TRUE(replayed.status.complete()) << replayed.status.message;
  EXPECT_TRUE(replayed.last.pixels == recorded.last.pixels);
  EXPECT_EQ(read_file(player_files::player_file_path(replayed.directory, "GFX\\SM.gfx")),
            recorded.home.get("GFX\\SM.gfx"));
  EXPECT_EQ(read_file(player_files::player_file_path(replayed.directory, "speed.dat")), " 80 \r\n");
}

TEST(Replay, OtherStartingFilesMakeItDivergeAndEnd) {
  RecordedRun recorded(GAME_SCRIPT);
  Recording recording = read_recording(recorded.recording);
  // A slower game from the start: its waits are not the recorded ones.
  for (RecordedFile& file : recording.files) {
    // Giving bytes also turns an entry recorded as absent into a file that exists.
    if (file.name == "speed.dat") file.bytes = " 20 \r\n";
  }
  ReplayedRun replayed(std::move(recording));
  EXPECT_TRUE(replayed.status.diverged);
  EXPECT_FALSE(replayed.status.complete());
  EXPECT_NE(replayed.status.message.find("line "), std::string::npos) << replayed.status.message;
  // The replay stopped at the mismatch instead of using up the remaining calls.
  EXPECT_LT(replayed.status.calls_used, replayed.status.calls_total);
}

// A recording whose calls run out ends the run as a closed window would; one
// without its end line says it was cut short.
TEST(Replay, ACutRecordingEndsTheRunAsAClosedWindowWould) {
  RecordedRun recorded(GAME_SCRIPT);
  const std::string text = read_file(recorded.recording);
  ASSERT_EQ(text.substr(text.size() - 5), "\nend\n") << "a finished recording ends with its end line";
  Recording recording = read_recording(recorded.recording);
  EXPECT_TRUE(recording.complete);
  // Drops the later half of the calls but leaves complete set, so the message is the one for calls
  // running out, not the one for a missing end line.
  recording.calls.resize(recording.calls.size() / 2);
  ReplayedRun replayed(std::move(recording));
  EXPECT_TRUE(replayed.status.diverged);
  EXPECT_NE(replayed.status.message.find("the recording ends, but"), std::string::npos) << replayed.status.message;
  EXPECT_TRUE(replayed.last.quit_requested);

  // Cuts just after the last line break at or before the middle, so the final line is whole and
  // parsing succeeds. With 1000 characters and a break at 480, the first 481 are kept.
  Recording cut = parse_recording(text.substr(0, text.rfind('\n', text.size() / 2) + 1), "cut.rec");
  EXPECT_FALSE(cut.complete);
  ReplayedRun cut_run(std::move(cut));
  EXPECT_TRUE(cut_run.status.diverged);
  EXPECT_NE(cut_run.status.message.find("the recording is incomplete"), std::string::npos) << cut_run.status.message;
}

// A recorder that is never finished (its run stopped on a failure) leaves
// no recording.
TEST(Replay, ARecordingNotFinishedIsRemoved) {
  PlayerHome home;
  const std::filesystem::path path = home.scratch.path() / "stopped.rec";
  {
    // The inner block destroys the recorder before the last check, without finish having been
    // called.
    RecordingBackend recorder(headless_backend(home.scratch.path(), "at 1 quit\n"), path);
    recorder.record_note(SKIP_INTRO_NOTE, "1");
    // The file has to be seen on disk first; otherwise its absence afterwards would not show that
    // it was removed.
    recorder.flush();
    ASSERT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace vortan::launcher::testing
