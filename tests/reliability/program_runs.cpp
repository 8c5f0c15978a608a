#include "program_runs.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vortan::reliability {
std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return std::move(bytes).str();
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

FileTree files_under(const std::filesystem::path& folder) {
  FileTree files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[std::filesystem::relative(entry.path(), folder).string()] = read_bytes(entry.path());
  }
  return files;
}

std::vector<std::string> differences(const FileTree& before, const FileTree& after) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    if (found == after.end() || found->second != bytes) names.push_back(name);
  }
  for (const auto& [name, bytes] : after) {
    if (before.count(name) == 0) names.push_back(name);
  }
  return names;
}

std::string empty_slots() {
  std::string records;
  for (int slot = 0; slot < 10; ++slot) records += std::to_string(slot) + ",\"*Nothing\",0,0\r\n";
  return records;
}

ProgramRun::ProgramRun() {
  std::filesystem::create_directories(player());
  std::filesystem::copy(fuzz::shipped_data_directory(), data(), std::filesystem::copy_options::recursive);
}

void ProgramRun::write_player_files() const {
  scratch_.write("player/LW.CHK", "1\r\n");
  scratch_.write("player/LG.FLG", "4\r\n");
  scratch_.write("player/speed.dat", " 70 \r\n");
  scratch_.write("player/game.dat", "0000\r\n");
  scratch_.write("player/GFX/SM.gfx", empty_slots());
}

Outcome ProgramRun::run(const char* program, const std::vector<std::string>& words, const std::string& script,
                        const std::map<std::string, std::string>& environment,
                        const std::string& script_name) const {
  scratch_.write(script_name, script);
  const std::filesystem::path errors = place("errors.txt");
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(player().c_str()) != 0) ::_exit(126);
    ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    ::dup2(::open("/dev/null", O_WRONLY), 1);
    ::setenv("HOME", home().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("VORTAN_RECORD");
    ::unsetenv("VORTAN_REPLAY");
    ::unsetenv("VORTAN_TONE_LOG");
    ::unsetenv("VORTAN_PRINT_LOG");
    ::setenv("VORTAN_HEADLESS", place(script_name).c_str(), 1);
    ::setenv("VORTAN_DATA", data().c_str(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execv(program, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(errors)};
}

}  // namespace vortan::reliability
