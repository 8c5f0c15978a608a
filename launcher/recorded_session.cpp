#include "launcher/recorded_session.hpp"

#include <stdexcept>
#include <string>

#include "player_files/player_files.hpp"
#include "vortan/services.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::launcher {

std::vector<std::string_view> session_file_names() {
  return {std::begin(player_files::SESSION_FILES), std::end(player_files::SESSION_FILES)};
}

std::vector<RecordedFile> read_session_files(const std::filesystem::path& directory) {
  std::vector<RecordedFile> files;
  for (const std::string_view name : session_file_names()) {
    if (!player_files::find_player_file(directory, name)) {
      files.push_back({std::string(name), std::nullopt});
      continue;
    }
    // With the bound every reader keeps: a huge file is refused here, not
    // copied into a recording the replay would refuse.
    files.push_back({std::string(name), player_files::read_player_file(directory, name)});
  }
  return files;
}

void record_player_files(RecordingBackend& recorder, const std::vector<RecordedFile>& files) {
  for (const RecordedFile& file : files) recorder.record_file(file.name, file.bytes);
}

void restore_player_files(const Recording& recording, const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  for (const RecordedFile& file : recording.files) {
    if (!file.bytes) continue;
    try {
      // A name that reaches outside the directory ("..", an absolute name) is
      // refused as a bad file name.
      player_files::write_player_file(directory, file.name, *file.bytes);
    } catch (const ServiceError& error) {
      throw std::runtime_error("the recording's file " + file.name + " cannot be written: " + error.text() + " " +
                               error.detail());
    }
  }
}

std::filesystem::path make_replay_directory() { return make_temporary_folder("vortan-replay"); }

}  // namespace vortan::launcher
