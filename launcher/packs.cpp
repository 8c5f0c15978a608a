#include "launcher/packs.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <tuple>

#include "levelcheck/check_level.hpp"
#include "player_files/formats.hpp"
#include "player_files/player_files.hpp"
#include "vortan/file_store.hpp"
#include "vortan/read_file.hpp"
#include "vortan/services.hpp"
#include "vortan/text.hpp"

namespace vortan::launcher {
namespace {

// The files that hold a player's progress in a pack, kept when it is
// installed again.
constexpr const char* PROGRESS_FILES[] = {player_files::PROGRESS_FILE, player_files::SAVED_GAMES_FILE,
                                          player_files::SPEED_FILE};

std::string file_text(const std::filesystem::path& folder, std::string_view name) {
  try {
    return player_files::read_player_file(folder, name);
  } catch (const ServiceError&) {
    return {};
  }
}

// The furthest level of the saved games ("3,\"Alice   \",5,60"), read as the
// game reads them, so any number a slot holds is taken as the game takes it;
// 0 when no slot is saved (or none can be read). A slot of a level the pack
// does not play counts for nothing.
float furthest_saved_level(const std::string& saves, const game::LevelSet& levels) {
  ItemReader items(saves, player_files::SAVED_GAMES_FILE);
  float furthest = 0;
  try {
    for (int slot = 0; slot < player_files::SAVE_SLOT_COUNT && !items.at_end(); ++slot) {
      const player_files::SaveRecord record = player_files::read_save_record(items);
      if (record.name != player_files::EMPTY_SLOT_NAME && levels.plays(record.level) && record.level > furthest) {
        furthest = record.level;
      }
    }
  } catch (const ServiceError&) {
    // The slots before the one that cannot be read count.
  }
  return furthest;
}

PackEntry entry_of(const Pack& pack, const std::filesystem::path& folder) {
  return {pack.title, pack.author, pack.description, pack.shape(), folder, false};
}

}  // namespace

game::LevelSet level_set_of(const PackShape& shape, bool shipped) {
  return {shape.main_levels, shape.unbeatable_level, shape.practice_levels, !shipped};
}

int PackEntry::level_count() const {
  return shape.main_levels + (shape.unbeatable_level ? 1 : 0) + shape.practice_levels;
}

PackEntry shipped_pack(const std::filesystem::path& player_directory) {
  return {"Vortan",    "the makers of Vortan", "The thirty levels, the Unbeatable Level and three practice levels.",
          PackShape{}, player_directory,       true};
}

std::vector<PackEntry> known_packs(const std::filesystem::path& player_directory) {
  std::vector<PackEntry> packs{shipped_pack(player_directory)};
  std::vector<PackEntry> installed;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(player_directory / PACKS_FOLDER, error)) {
    if (!entry.is_directory(error) || entry.path().filename().string().front() == '.') continue;
    try {
      const PackReading reading =
          read_pack_text(read_whole_file(entry.path() / INSTALLED_PACK_FILE, INSTALLED_PACK_FILE, PACK_SIZE_LIMIT));
      if (reading.problem.empty()) installed.push_back(entry_of(reading.pack, entry.path()));
    } catch (const ServiceError&) {}
  }
  std::sort(installed.begin(), installed.end(), [](const PackEntry& a, const PackEntry& b) {
    return std::tie(a.title, a.author) < std::tie(b.title, b.author);
  });
  packs.insert(packs.end(), installed.begin(), installed.end());
  return packs;
}

std::string pack_progress(const PackEntry& pack) {
  const std::string flags = file_text(pack.folder, player_files::PROGRESS_FILE);
  if (flags.size() >= 4 && flags[3] == '1') return "finished";
  const float furthest = furthest_saved_level(file_text(pack.folder, player_files::SAVED_GAMES_FILE),
                                              level_set_of(pack.shape, pack.shipped));
  if (furthest > 0) return "saved at level " + trim_leading_blanks(number_text(furthest));
  return "new";
}

PackReading check_pack(std::string_view bytes, const std::filesystem::path& data_directory) {
  PackReading reading = read_pack_text(bytes);
  if (!reading.problem.empty()) return reading;
  for (const PackLevel& level : reading.pack.levels) {
    const levels::LevelReport report = levels::check_level_text(level.bytes, data_directory);
    if (report.problems.empty()) continue;
    std::string problem = level.name + " is not sound:";
    for (const levels::Problem& p : report.problems) {
      problem += "\n  " + p.where + (p.where.empty() ? "" : ": ") + p.message;
    }
    reading.problem = problem;
    reading.pack = Pack{};
    return reading;
  }
  return reading;
}

void lay_out_pack(const Pack& pack, std::string_view bytes, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  for (const PackLevel& level : pack.levels) player_files::write_player_file(folder, level.name, level.bytes);
  player_files::write_player_file(folder, INSTALLED_PACK_FILE, bytes);
  player_files::make_first_run_files(folder);
}

namespace {

// Where a pack's new folder is laid out, and where its old one waits while
// the new one takes its name on a file system that cannot exchange them.
std::filesystem::path staging_folder(const std::filesystem::path& folder) {
  return folder.parent_path() / ("." + folder.filename().string() + ".new");
}
std::filesystem::path set_aside_folder(const std::filesystem::path& folder) {
  return folder.parent_path() / ("." + folder.filename().string() + ".old");
}

// Lays the pack out beside its folder and puts it in the folder's place, the
// player's progress in it kept. Under the lock of the packs folder, which
// every install holds. At every moment the pack's folder holds the old pack
// or the new one whole (on a file system that cannot exchange two folders,
// the old one is put back by the next install of any pack when a crash came
// between its two renames).
void put_in_place(const Pack& pack, std::string_view bytes, const std::filesystem::path& folder) {
  const std::filesystem::path staging = staging_folder(folder);
  put_back_folder(folder, set_aside_folder(folder));
  std::filesystem::remove_all(staging);
  std::filesystem::create_directories(staging);
  const bool update = std::filesystem::exists(folder);
  // A game of the pack saves under the pack folder's lock: held from the copy
  // of the progress until the new folder is in place, no save falls between.
  std::optional<FolderLock> games;
  if (update) {
    games.emplace(folder);
    for (const char* progress : PROGRESS_FILES) {
      if (player_files::find_player_file(folder, progress)) {
        player_files::write_player_file(staging, progress, player_files::read_player_file(folder, progress));
      }
    }
  }
  lay_out_pack(pack, bytes, staging);
  if (update) {
    replace_folder_safely(staging, folder, set_aside_folder(folder));
  } else {
    std::filesystem::rename(staging, folder);
  }
}

// True when the folder holds this same pack: its title and its author, as
// they are spelled. A folder whose pack file cannot be read holds another
// (its saves are never handed to a pack they may not belong to).
bool holds_the_pack(const std::filesystem::path& folder, const Pack& pack) {
  try {
    const PackReading installed =
        read_pack_text(read_whole_file(folder / INSTALLED_PACK_FILE, INSTALLED_PACK_FILE, PACK_SIZE_LIMIT));
    return installed.problem.empty() && installed.pack.title == pack.title && installed.pack.author == pack.author;
  } catch (const ServiceError&) {
    return false;
  }
}

// Where the pack is installed: the folder its title names ("caves" for
// "Caves!"), or, when another pack is there ("caves?" by someone else), the
// first of "caves-2", "caves-3", ... that is free or holds this pack. Empty
// when none is.
std::optional<std::filesystem::path> folder_of(const Pack& pack, const std::filesystem::path& packs) {
  constexpr int TRIES = 100;
  const std::string name = pack_folder_name(pack.title);
  std::optional<std::filesystem::path> free;
  for (int n = 1; n <= TRIES; ++n) {
    const std::filesystem::path folder = packs / (n == 1 ? name : name + "-" + std::to_string(n));
    // A pack a crash left set aside is back in its place before its folder is
    // judged free.
    put_back_folder(folder, set_aside_folder(folder));
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) {
      if (!error && !free) free = folder;
    } else if (holds_the_pack(folder, pack)) {
      return folder;
    }
  }
  return free;
}

// The packs folder, made when missing, and its lock.
std::filesystem::path packs_folder(const std::filesystem::path& player_directory) {
  const std::filesystem::path packs = player_directory / PACKS_FOLDER;
  std::filesystem::create_directories(packs);
  return packs;
}

PackInstall install_locked(const std::filesystem::path& file, const std::filesystem::path& packs,
                           const std::filesystem::path& data_directory) {
  PackInstall result;
  const std::string name = file.filename().string();
  std::string bytes;
  try {
    bytes = read_whole_file(file, file.string(), PACK_SIZE_LIMIT);
  } catch (const ServiceError& error) {
    result.message = name + ": " + read_failure_reason(error, file.string()) +
                     (error.text() == ERROR_FILE_TOO_LARGE
                          ? " (a pack holds at most " + std::to_string(PACK_SIZE_LIMIT / 1024) + " KiB)"
                          : "");
    return result;
  }
  const PackReading reading = check_pack(bytes, data_directory);
  if (!reading.problem.empty()) {
    result.message = name + ": " + reading.problem + "; nothing was installed";
    return result;
  }
  const Pack& pack = reading.pack;
  const std::optional<std::filesystem::path> found = folder_of(pack, packs);
  if (!found) {
    result.message = name + ": every folder its title names holds another pack; nothing was installed";
    return result;
  }
  const std::filesystem::path& folder = *found;
  const bool update = std::filesystem::exists(folder);
  try {
    put_in_place(pack, bytes, folder);
  } catch (const ServiceError& error) {
    result.message = name + ": " + error.text() + ": " + error.detail() + "; the pack is as it was";
    return result;
  } catch (const std::filesystem::filesystem_error& error) {
    result.message = name + ": " + error.code().message() + ": " + error.path1().string() + "; the pack is as it was";
    return result;
  }
  result.installed = true;
  result.folder = folder;
  const int count = entry_of(pack, folder).level_count();
  result.message = std::string(update ? "updated" : "installed") + " \"" + pack.title + "\" by " + pack.author + " (" +
                   std::to_string(count) + (count == 1 ? " level" : " levels") + ") in " + folder.string();
  return result;
}

}  // namespace

PackInstall install_pack_file(const std::filesystem::path& file, const std::filesystem::path& player_directory,
                              const std::filesystem::path& data_directory) {
  try {
    const std::filesystem::path packs = packs_folder(player_directory);
    const FolderLock lock(packs);
    return install_locked(file, packs, data_directory);
  } catch (const ServiceError& error) {
    return {
        false, file.filename().string() + ": " + error.text() + ": " + error.detail() + "; nothing was installed", {}};
  } catch (const std::filesystem::filesystem_error& error) {
    return {false,
            file.filename().string() + ": " + error.code().message() + ": " + error.path1().string() +
                "; nothing was installed",
            {}};
  }
}

namespace {

// Every entry of the packs folder named as a pack file: a pipe or a folder
// of such a name is refused, saying what it is, as a damaged file is.
std::vector<std::filesystem::path> dropped_packs(const std::filesystem::path& player_directory) {
  std::vector<std::filesystem::path> dropped;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(player_directory / PACKS_FOLDER, error)) {
    if (is_pack_file_name(entry.path().filename().string())) dropped.push_back(entry.path());
  }
  std::sort(dropped.begin(), dropped.end());
  return dropped;
}

// True when a dropped pack file is whole or has stopped changing: it ends
// with its "[end]" line, or nothing was written into it for DROP_SETTLE_TIME
// (either way, for a clock set wrong). A file still being copied in (from a
// slow stick, a network folder, `mv` across file systems) is judged only
// then, not half-written.
constexpr std::chrono::seconds DROP_SETTLE_TIME{2};
bool settled(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return true;
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) return true;
  const auto since = std::filesystem::file_time_type::clock::now() - written;
  if (since >= DROP_SETTLE_TIME || since <= -DROP_SETTLE_TIME) return true;
  try {
    const std::string bytes = read_whole_file(file, file.string(), PACK_SIZE_LIMIT);
    std::string_view text = bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text.ends_with("\n[end]");
  } catch (const ServiceError&) {
    return true;  // too large, gone: judged, and the player told
  }
}

std::vector<std::filesystem::path> settled_dropped_packs(const std::filesystem::path& player_directory) {
  std::vector<std::filesystem::path> dropped = dropped_packs(player_directory);
  std::erase_if(dropped, [](const std::filesystem::path& file) { return !settled(file); });
  return dropped;
}

// Where a refused pack file goes: FILE.refused, or FILE.refused-2 and on
// when that is taken, so that no refused copy is ever renamed over (it may
// be the player's only one). Under the packs folder's lock.
std::optional<std::filesystem::path> refused_name(const std::filesystem::path& file) {
  constexpr int TRIES = 1000;
  for (int n = 1; n <= TRIES; ++n) {
    const std::filesystem::path name = file.string() + ".refused" + (n == 1 ? "" : "-" + std::to_string(n));
    std::error_code error;
    const auto type = std::filesystem::symlink_status(name, error).type();
    if (type == std::filesystem::file_type::not_found) return name;
    if (error && type == std::filesystem::file_type::none) return std::nullopt;
  }
  return std::nullopt;
}

// What installs a crash or a kill stopped left: an old pack folder set aside
// while its new one was taking its name goes back when the new one did not
// get there, and a half-laid-out new folder is removed. Under the packs
// folder's lock, so no install is under way.
void put_back_packs(const std::filesystem::path& packs) {
  std::error_code error;
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(packs, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 5 && name.front() == '.' && (name.ends_with(".old") || name.ends_with(".new"))) {
      left.push_back(entry.path());
    }
  }
  for (const std::filesystem::path& path : left) {
    const std::string name = path.filename().string();
    if (name.ends_with(".old")) {
      put_back_folder(packs / name.substr(1, name.size() - 5), path);
    } else {
      std::filesystem::remove_all(path, error);
    }
  }
}

}  // namespace

bool pack_dropped(const std::filesystem::path& player_directory) {
  return !settled_dropped_packs(player_directory).empty();
}

std::vector<std::string> install_dropped_packs(const std::filesystem::path& player_directory,
                                               const std::filesystem::path& data_directory) {
  std::vector<std::string> messages;
  std::error_code error;
  if (!std::filesystem::is_directory(player_directory / PACKS_FOLDER, error)) return messages;
  const std::filesystem::path packs = packs_folder(player_directory);
  // A launcher beside this one finds the same files: the first takes each.
  std::optional<FolderLock> lock;
  try {
    lock.emplace(packs);
    put_back_packs(packs);
  } catch (const ServiceError& failure) {
    // Nothing is installed without the lock; the packs are as they were.
    messages.push_back(PACKS_FOLDER + std::string(": ") + failure.text() + ": " + failure.detail());
    return messages;
  }
  const std::vector<std::filesystem::path> dropped = settled_dropped_packs(player_directory);
  for (const std::filesystem::path& file : dropped) {
    const PackInstall install = install_locked(file, packs, data_directory);
    messages.push_back(install.message);
    if (install.installed) {
      std::filesystem::remove(file, error);
    } else {
      // Left where it is when no free name is found: refused again at the
      // next look, never lost.
      if (const auto refused = refused_name(file)) std::filesystem::rename(file, *refused, error);
    }
  }
  return messages;
}

}  // namespace vortan::launcher
