// Checks of the readers of the small text files: read_items itself, the
// start files, the saved games and the progress flags.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// An expectation of a save made without the game's reader: the file cut
// into lines, each line read on its own as one record.
struct LineRecord {
  float slot = 0, level = 0, health = 0;
  std::string name;
};

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A number field as one item reads it: one word, no blanks or quotes in it.
std::optional<float> number_field(std::string_view field) {
  const std::string_view word = trimmed(field);
  if (word.empty() || word.find_first_of(" \t\"") != std::string_view::npos) return std::nullopt;
  return static_cast<float>(text_value(word));
}

// One line holding exactly one record in the item format: four fields
// split at the commas outside the quoted name.
std::optional<LineRecord> line_record(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ',' && !quoted) {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  fields.push_back(line.substr(start));
  if (quoted || fields.size() != 4) return std::nullopt;
  const std::string_view name = trimmed(fields[1]);
  if (name.size() < 2 || name.front() != '"' || name.back() != '"' ||
      name.substr(1, name.size() - 2).find('"') != std::string_view::npos) {
    return std::nullopt;
  }
  const auto slot = number_field(fields[0]), level = number_field(fields[2]), health = number_field(fields[3]);
  if (!slot || !level || !health) return std::nullopt;
  return LineRecord{*slot, *level, *health, std::string(name.substr(1, name.size() - 2))};
}

// The lines of a file ended by CR LF, a last line without its end included;
// nothing for a file with a line end of another kind or a DOS end mark.
std::optional<std::vector<std::string_view>> crlf_lines(std::string_view file) {
  std::vector<std::string_view> lines;
  while (!file.empty()) {
    const std::size_t end = file.find("\r\n");
    const std::string_view line = file.substr(0, end);
    if (line.find_first_of("\r\n\x1a") != std::string_view::npos) return std::nullopt;
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    file.remove_prefix(end + 2);
  }
  // Empty lines hold no record (a number item skips them).
  std::erase_if(lines, [](std::string_view line) { return trimmed(line).empty(); });
  return lines;
}

// The ten records of a file with one record a line, slots 0 to 9 in order;
// nothing for any other file.
std::optional<std::vector<LineRecord>> ten_line_records(std::string_view file) {
  const auto lines = crlf_lines(file);
  if (!lines || lines->size() != static_cast<std::size_t>(game::SAVE_SLOT_COUNT)) return std::nullopt;
  std::vector<LineRecord> records;
  for (std::size_t i = 0; i < lines->size(); ++i) {
    auto record = line_record((*lines)[i]);
    if (!record || record->slot != static_cast<float>(i)) return std::nullopt;
    records.push_back(std::move(*record));
  }
  return records;
}

// The written form of a record, built here from its parts.
std::string written_line(float slot, const std::string& name, float level, float health) {
  const auto digits = [](float value) { return trim_leading_blanks(number_text(value)); };
  return digits(slot) + ",\"" + name + "\"," + digits(level) + "," + digits(health) + "\r\n";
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

  g.state.level_number = 12;
  g.state.health = 57;
  try {
    game::save_game(g);
  } catch (const ServiceError& error) {
    expect_names_file(error, SAVES, file);
    if (workspace.read("GFX/SM.gfx") != std::string(file)) violation("a save that failed changed the saved games");
    if (workspace.snapshot().size() != 1) violation("a save that failed left its temporary file behind");
    return;
  } catch (const QuitRequested&) {
    violation("the save dialogue did not take its answers");
  }
  if (workspace.snapshot().size() != 1) violation("the temporary file was left behind by a save");
  const std::string written = workspace.read("GFX/SM.gfx").value_or("");
  const std::string new_record = written_line(3, "NAME    ", 12, 57);
  const auto records = ten_line_records(file);
  std::string expected;
  if (records) {
    for (const LineRecord& r : *records) {
      expected += r.slot == 3 ? new_record : written_line(r.slot, r.name, r.level, r.health);
    }
  }
  if (written == file) {
    // Refused (a damaged file), or a save that changed nothing.
    if (records && expected != written) violation("a save into a file of ten whole records wrote nothing:\n" + written);
    return;
  }
  if (records) {
    // Every other record as it was, in the written form: byte for byte the
    // old line when it was written so already.
    if (written != expected) violation("the saved games after a save:\n" + written + "\nexpected:\n" + expected);
    return;
  }
  // Records spread over lines in another way: what was saved must be ten
  // records in the written form, slots 0 to 9, the new one in slot 3.
  const auto saved = ten_line_records(written);
  if (!saved) violation("a save left records that are not ten, slots 0 to 9 one a line:\n" + written);
  std::string rewritten;
  for (const LineRecord& r : *saved) rewritten += written_line(r.slot, r.name, r.level, r.health);
  if (rewritten != written || written.find(new_record) == std::string::npos) {
    violation("a save did not write the records in their written form:\n" + written);
  }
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
  } catch (const QuitRequested&) {}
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
    } catch (const ServiceError&) {}
    if (workspace.read("game.dat") != std::string(file)) violation("a failed update changed game.dat");
    return;
  }
  const std::string flags = game::update_progress_flag(g, position);
  std::string expected = before;
  if (static_cast<std::size_t>(position) <= expected.size()) expected[static_cast<std::size_t>(position) - 1] = '1';
  if (flags != expected)
    violation("setting flag " + std::to_string(position) + " of \"" + before + "\" gave \"" + flags + "\"");
  if (workspace.read("game.dat") != flags + "\r\n") violation("game.dat is not the flag text and a line end");
  if (workspace.snapshot().size() != 1) violation("the temporary file was left behind");
}

}  // namespace vortan::fuzz
