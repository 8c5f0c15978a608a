#include "launcher/player_files.hpp"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "game/progress/progress_file.hpp"
#include "game/progress/save_records.hpp"
#include "vortan/text.hpp"

namespace vortan::launcher {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The XDG base folder of `variable`, else `home`/`fallback`.
std::filesystem::path base_directory(const std::string& variable_value, const Environment& environment,
                                     const char* variable_name, const char* fallback) {
  std::filesystem::path base(variable_value);
  if (!variable_value.empty() && base.is_absolute()) return base;
  if (environment.home.empty()) {
    throw std::runtime_error(std::string("neither ") + variable_name + " nor HOME names a folder to keep files in");
  }
  return std::filesystem::path(environment.home) / fallback;
}

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

// The components of a program's file name, "\" or "/" separated.
std::vector<std::string> components(std::string_view name) {
  std::vector<std::string> parts;
  std::string current;
  for (const char c : name) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// The entry of `folder` named `component` in any case of its letters.
std::optional<std::filesystem::path> entry_in_any_case(const std::filesystem::path& folder,
                                                       const std::string& component) {
  std::error_code error;
  if (std::filesystem::exists(folder / component, error)) return folder / component;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (lower(entry.path().filename().string()) == lower(component)) return entry.path();
  }
  return std::nullopt;
}

}  // namespace

Environment process_environment() { return {variable("XDG_DATA_HOME"), variable("XDG_CONFIG_HOME"), variable("HOME")}; }

std::filesystem::path player_directory(const Environment& environment) {
  return base_directory(environment.xdg_data_home, environment, "XDG_DATA_HOME", ".local/share") / "vortan";
}

std::filesystem::path settings_path(const Environment& environment) {
  return base_directory(environment.xdg_config_home, environment, "XDG_CONFIG_HOME", ".config") / "vortan" /
         "vortan.cfg";
}

std::vector<FirstRunFile> first_run_files() {
  std::string slots;
  for (int slot = 0; slot < game::SAVE_SLOT_COUNT; ++slot) {
    slots += game::save_record_line(static_cast<float>(slot), game::EMPTY_SLOT_NAME, 0, 0) + "\r\n";
  }
  return {
      {game::PROGRESS_FILE, std::string(game::UNSET_PROGRESS_FLAGS) + "\r\n"},
      {game::SAVED_GAMES_FILE, slots},
      // The printed-number form the game itself writes: " 70 ".
      {"speed.dat", printed_number(70) + "\r\n"},
  };
}

std::filesystem::path file_path(const std::filesystem::path& directory, std::string_view name) {
  std::filesystem::path path = directory;
  for (const std::string& part : components(name)) path /= part;
  return path;
}

void write_whole_file(const std::filesystem::path& place, std::string_view bytes) {
  std::filesystem::create_directories(place.parent_path());
  // Written under a temporary name first, so a file is either whole or not
  // there at all.
  const std::filesystem::path temporary = place.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      throw std::filesystem::filesystem_error("cannot write", temporary, std::make_error_code(std::errc::io_error));
    }
  }
  std::filesystem::rename(temporary, place);
}

std::vector<std::string> prepare_player_directory(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  std::vector<std::string> created;
  for (const FirstRunFile& file : first_run_files()) {
    // Walk the name in any case, as the programs look it up.
    std::filesystem::path place = directory;
    const std::vector<std::string> parts = components(file.name);
    bool exists = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const auto found = entry_in_any_case(place, parts[i]);
      if (!found) {
        exists = false;
        place /= parts[i];
        for (std::size_t j = i + 1; j < parts.size(); ++j) place /= parts[j];
        break;
      }
      place = *found;
    }
    if (exists) continue;
    write_whole_file(place, file.bytes);
    created.emplace_back(file.name);
  }
  return created;
}

}  // namespace vortan::launcher
