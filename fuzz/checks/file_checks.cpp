// Checks of the readers of the small text files: read_items itself, the
// start files, the saved games and the progress flags.
#include <algorithm>
#include <cmath>
#include <string>

#include "fuzz/checks/fuzz_machine.hpp"
#include "fuzz/checks/reader_checks.hpp"
#include "game/assets/level_loader.hpp"
#include "game/game.hpp"
#include "game/progress/level_intro.hpp"
#include "game/progress/progress_file.hpp"
#include "game/progress/save_records.hpp"
#include "game/progress/saves.hpp"
#include "game/progress/start_files.hpp"

namespace vortan::fuzz {
namespace {

using game::Game;

constexpr std::string_view SAVES = "GFX\\SM.gfx";

// The values of the ten records, read as load_saved_game reads them.
struct Record {
  float slot = 0, level = 0, health = 0;
  std::string name;
};

std::vector<Record> read_records(Services& s) {
  std::vector<Record> records(game::SAVE_SLOT_COUNT);
  s.open_for_reading(SAVES, 1);
  try {
    for (Record& r : records) s.read_items(1, r.slot, r.name, r.level, r.health);
  } catch (const ServiceError&) {
    s.close_all_files();
    throw;
  }
  s.close_all_files();
  return records;
}

// A number survives a save as its written form reads: whole numbers exactly,
// others to the seven digits of their text form.
bool same_number(float written, float read_back) {
  // Not-a-number and the infinities have no digits to write.
  if (!std::isfinite(written)) return true;
  return read_back == static_cast<float>(text_value(trim_leading_blanks(number_text(written))));
}

}  // namespace

void check_read_items(std::string_view bytes) {
  if (bytes.empty()) return;
  const unsigned pattern = static_cast<unsigned char>(bytes[0]);
  const std::string_view data = bytes.substr(1);
  Workspace workspace;
  workspace.write("DATA.TXT", data);
  FuzzBackend backend;
  Services s(backend, "", FilePlaces{workspace.path(), {}});
  s.open_for_reading("DATA.TXT", 1);
  // Every item moves on by at least one character.
  for (std::size_t item = 0; item <= data.size() + 1; ++item) {
    const bool at_end = s.at_end_of_file(1);
    try {
      if ((pattern >> (item % 8)) & 1u) {
        std::string text;
        s.read_items(1, text);
        if (text.find_first_of("\r\n") != std::string::npos) violation("a text item holds a line end");
      } else {
        double number = 0;
        s.read_items(1, number);
      }
    } catch (const ServiceError& error) {
      if (!at_end) violation("an item was refused before the end of the file: " + std::string(error.what()));
      if (error.text() != ERROR_PAST_END) violation("reading past the end gave \"" + error.text() + "\"");
      expect_names_file(error, "DATA.TXT", data);
      return;
    }
  }
  violation("read_items read more items than the file has characters");
}

void check_saved_game(std::string_view bytes) {
  if (bytes.empty()) return;
  const int slot = static_cast<unsigned char>(bytes[0]) % 12;
  const std::string_view file = bytes.substr(1);
  Workspace workspace;
  workspace.write("GFX/SM.gfx", file);
  FuzzBackend backend;
  backend.type(1, "3\nNAME\n");
  Services s(backend, "", FilePlaces{workspace.path(), {}});
  Game g{s};
  g.state.sound_on = 0;
  s.enter_graphics_screen();
  try {
    game::load_saved_game(g, slot);
  } catch (const ServiceError& error) {
    expect_names_file(error, SAVES, file);
    return;
  }

  // A save reads every record first; a file it cannot read stays as it was.
  std::vector<Record> before;
  try {
    before = read_records(s);
  } catch (const ServiceError&) {
  }
  g.state.level_number = 12;
  g.state.health = 57;
  try {
    game::save_game(g);
  } catch (const ServiceError& error) {
    expect_names_file(error, SAVES, file);
    if (workspace.read("GFX/SM.gfx") != std::string(file)) violation("a save that failed changed the saved games");
    return;
  } catch (const QuitRequested&) {
    violation("the save dialogue did not take its answers");
  }
  if (before.empty()) violation("a save succeeded on a file whose ten records cannot be read");

  // The new file: ten records in the written form, each read back as saved.
  const std::string written = workspace.read("GFX/SM.gfx").value_or("");
  std::vector<Record> after;
  try {
    after = read_records(s);
  } catch (const ServiceError& error) {
    violation("the saved games cannot be read back after a save: " + std::string(error.what()));
  }
  for (std::size_t i = 0; i < after.size(); ++i) {
    const Record& old = before[i];
    const Record& now = after[i];
    const bool saved_here = old.slot == 3;
    if (!same_number(old.slot, now.slot) || !same_number(saved_here ? 12 : old.level, now.level) ||
        !same_number(saved_here ? 57 : old.health, now.health)) {
      violation("record " + std::to_string(i) + " did not keep its numbers through a save:\n" + written);
    }
    // A double quote cannot stand in a quoted name; it is kept as an apostrophe.
    std::string expected_name = saved_here ? game::stored_slot_name("NAME") : old.name;
    std::replace(expected_name.begin(), expected_name.end(), '"', '\'');
    if (now.name != expected_name) {
      violation("record " + std::to_string(i) + " did not keep its name \"" + expected_name +
                "\" through a save:\n" + written);
    }
  }
  if (workspace.read("GFX/SM2.gfx")) violation("the temporary file was left behind by a save");
}

void check_start_files(std::string_view bytes) {
  const std::vector<std::string_view> parts = split_parts(bytes);
  static constexpr const char* names[] = {"LW.CHK", "LG.FLG", "speed.dat", "GFX/SM.gfx"};
  Workspace workspace;
  for (std::size_t i = 0; i < parts.size() && i < std::size(names); ++i) workspace.write(names[i], parts[i]);
  const auto files_before = workspace.snapshot();
  FuzzBackend backend;
  backend.keys.push_back({1, 0x39, " "});
  backend.quit_time = 30;
  Services s(backend, "", FilePlaces{workspace.path(), shipped_data_directory()});
  Game g{s};
  g.state.sound_on = 0;
  s.enter_graphics_screen();
  try {
    game::read_start_files(g);
  } catch (const ServiceError& error) {
    bool named = false;
    for (std::size_t i = 0; i < std::size(names) && !named; ++i) {
      std::string name = names[i];
      if (name == "GFX/SM.gfx") name = SAVES;
      if (!contains_ignoring_case(error.detail(), name)) continue;
      named = true;
      expect_names_file(error, name, i < parts.size() ? parts[i] : std::string_view());
    }
    if (!named) violation("a start file's error names none of them: " + std::string(error.what()));
  }
  if (workspace.snapshot() != files_before) violation("reading the start files changed a file");
  // Whatever they hold, the intro and the level they choose end cleanly.
  try {
    game::show_level_intro(g);
    game::load_level(g, g.state.level_number);
  } catch (const ServiceError&) {
  } catch (const QuitRequested&) {
  }
}

void check_progress_file(std::string_view bytes) {
  if (bytes.empty()) return;
  const unsigned choice = static_cast<unsigned char>(bytes[0]);
  const int position = static_cast<int>(choice % 5) + 1;
  const bool exists = (choice & 0x80u) == 0;
  const std::string_view file = bytes.substr(1);
  Workspace workspace;
  if (exists) workspace.write("game.dat", file);
  FuzzBackend backend;
  Services s(backend, "", FilePlaces{workspace.path(), {}});
  Game g{s};
  std::string before;
  try {
    before = game::read_progress_flags(g);
  } catch (const ServiceError& error) {
    expect_names_file(error, game::PROGRESS_FILE, file);
    try {
      game::update_progress_flag(g, position);
      violation("the flags were updated from a file that cannot be read");
    } catch (const ServiceError&) {
    }
    if (workspace.read("game.dat") != std::string(file)) violation("a failed update changed game.dat");
    return;
  }
  const std::string flags = game::update_progress_flag(g, position);
  std::string expected = before;
  if (static_cast<std::size_t>(position) <= expected.size()) expected[static_cast<std::size_t>(position) - 1] = '1';
  if (flags != expected) violation("setting flag " + std::to_string(position) + " of \"" + before + "\" gave \"" + flags + "\"");
  if (workspace.read("game.dat") != flags + "\r\n") violation("game.dat is not the flag text and a line end");
  if (workspace.read("game2.dat")) violation("the temporary file was left behind");
}

}  // namespace vortan::fuzz
