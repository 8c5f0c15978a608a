// The player's files: their names, the contents a new player starts with, and
// where they are found and written. Every program and tool that touches them
// (the game, the launcher's start-up check and its menu, the recorded
// session, the tests, the benchmarks, the scripts) takes them from here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortan::player_files {

// The names as the programs spell them; each is looked up in any case of its
// letters (find_player_file).
inline constexpr const char* SAVED_GAMES_FILE = "GFX\\SM.gfx";
// What a save's new file is called until it takes the saved games' name (the
// file store's temporary tail follows, so two programs never share it).
inline constexpr const char* SAVED_GAMES_TEMPORARY = "GFX\\SM2.gfx";
inline constexpr const char* PROGRESS_FILE = "game.dat";
inline constexpr const char* SPEED_FILE = "speed.dat";
// The start files the launcher leaves for the game before each start.
inline constexpr const char* START_LEVEL_FILE = "LW.CHK";
inline constexpr const char* SAVED_GAME_CHOICE_FILE = "LG.FLG";
// The launcher's own settings, in the player's configuration folder.
inline constexpr const char* SETTINGS_FILE = "vortan.cfg";

inline constexpr int SAVE_SLOT_COUNT = 10;
inline constexpr std::string_view EMPTY_SLOT_NAME = "*Nothing";
inline constexpr int SAVE_NAME_LENGTH = 8;
// Four unset progress flags: what a new player has, and what a missing
// progress file counts as.
inline constexpr const char* UNSET_PROGRESS_FLAGS = "0000";
// The speed the game starts with before "speed.dat" is read.
inline constexpr float DEFAULT_SPEED = 70;

// The files of the player's folder that a session reads or writes.
inline constexpr const char* SESSION_FILES[] = {PROGRESS_FILE, SPEED_FILE, SAVED_GAMES_FILE, START_LEVEL_FILE,
                                                SAVED_GAME_CHOICE_FILE};

// The files a new player starts with, and their bytes: four unset progress
// flags, ten empty saved-game slots and the default speed, each as the game
// itself writes it.
struct FirstRunFile {
  std::string_view name;  // as the programs spell it
  std::string bytes;
};
std::vector<FirstRunFile> first_run_files();
// The bytes of one of them ("" for a name that is none of them).
std::string first_run_bytes(std::string_view name);

// The file of the folder with a program's name, found in any case of its
// letters as the programs find it (the exact spelling first, else the first
// in name order); nothing when it is not there.
std::optional<std::filesystem::path> find_player_file(const std::filesystem::path& folder, std::string_view name);
// Where the file of that name is, or is made when it is not there yet.
std::filesystem::path player_file_path(const std::filesystem::path& folder, std::string_view name);

// The bytes of a player's file, read with the bound every reader keeps.
// ServiceError naming the file: "File not found", "Path/File access error"
// for a folder, a device or a pipe, "File too large", or the system's reason.
std::string read_player_file(const std::filesystem::path& folder, std::string_view name);
// Writes a player's file in one step (write_file_safely). The caller holds
// the folder's lock when it wrote the bytes from what it read.
void write_player_file(const std::filesystem::path& folder, std::string_view name, std::string_view bytes);

// Makes the folder and every first-run file that is missing, under the
// folder's lock, each written in one step; a file that exists (in any case of
// its name) is never touched. Removes what a killed write of a player's file
// left behind. Returns the names made. ServiceError when it
// cannot write, naming the file and the reason.
std::vector<std::string> make_first_run_files(const std::filesystem::path& folder);

}  // namespace vortan::player_files
