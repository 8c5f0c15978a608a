/*
 * Copies a fixed list of player files into a recording and writes them back out for a replay. Both
 * directions build paths with file_path, so the names in the recording keep the programs' spelling
 * and do not depend on where the directory is.
 */
#include "launcher/recorded_session.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "launcher/player_files.hpp"
#include "launcher/session.hpp"
#include "vortan/temporary_folder.hpp"

namespace vortan::launcher {

std::vector<std::string_view> session_file_names() {
  return {"game.dat",     "game2.dat",      "speed.dat",           "GFX\\SM.gfx",
          "GFX\\SM2.gfx", START_LEVEL_FILE, SAVED_GAME_CHOICE_FILE};
}

void record_player_files(RecordingBackend& recorder, const std::filesystem::path& directory) {
  for (const std::string_view name : session_file_names()) {
    std::ifstream file(file_path(directory, name), std::ios::binary);
    if (!file) {
      // An absent file is recorded as nullopt, which differs from an empty file, recorded as zero
      // bytes.
      recorder.record_file(name, std::nullopt);
      continue;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    recorder.record_file(name, bytes.str());
  }
}

void restore_player_files(const Recording& recording, const std::filesystem::path& directory) {
  for (const RecordedFile& file : recording.files) {
    // Absent files are skipped, not deleted. A leftover file in the directory would therefore be
    // seen by the replay although the recorded session had none.
    if (!file.bytes) continue;
    const std::filesystem::path path = file_path(directory, file.name);
    // A name that reaches outside the directory is not one of ours.
    if (path.lexically_normal().string().rfind(directory.lexically_normal().string(), 0) != 0 ||
        file.name.find("..") != std::string::npos) {
      throw std::runtime_error("the recording names a file outside its folder: " + file.name);
    }
    // "GFX\SM.gfx" needs its "GFX" folder first, since opening a stream does not create folders.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << *file.bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
}

std::filesystem::path make_replay_directory() { return make_temporary_folder("vortan-replay"); }

}  // namespace vortan::launcher
