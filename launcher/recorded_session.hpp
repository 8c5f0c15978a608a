// Recording a session and playing it back: the player's files as the session
// found them go into the recording, and a replay starts from a copy of them in
// a directory of its own, so it never touches the player's real files.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "vortan/replay.hpp"

namespace vortan::launcher {

// The files of the player's directory that a session reads or writes.
std::vector<std::string_view> session_file_names();

// The files of `directory` (present or absent) as a recording notes them,
// read with every reader's bound: ServiceError for one that cannot be read,
// before any recording is begun.
std::vector<RecordedFile> read_session_files(const std::filesystem::path& directory);
// Notes the files in the recording.
void record_player_files(RecordingBackend& recorder, const std::vector<RecordedFile>& files);

// Writes the recorded files into `directory` (which must be empty or new).
void restore_player_files(const Recording& recording, const std::filesystem::path& directory);

// A new empty directory for a replay under the system's temporary folder
// ($TMPDIR, else /tmp): vortan-replay-XXXXXX.
std::filesystem::path make_replay_directory();

// The note that tells a replay to skip the logo and the title.
inline constexpr std::string_view SKIP_INTRO_NOTE = "skip-intro";

}  // namespace vortan::launcher
