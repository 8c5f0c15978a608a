/*
 * Reads the text of a level pack into a Pack, refusing text that breaks the format, and writes a
 * Pack back as text. read_pack_text first checks the size and the bytes, then walks the lines
 * once, gathering levels in a map by number and level names in a second map. What needs the whole
 * file, such as the order of the levels, is checked after the [end] line is found. A refusal
 * leaves an empty Pack and a reason, so callers test `problem` before they use the pack.
 */
#include "launcher/pack_file.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

#include "launcher/words.hpp"

namespace vortan::launcher {
namespace {

// Printable ASCII, tab and line ends only: accented letters in UTF-8 are refused too, so the size
// of a title is also its count of characters.
bool is_text(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\r' || c == '\n'; }

std::string level_name(int number) { return "levels\\level" + std::to_string(number); }

// The level number a section name gives, or nothing with `problem` set.
std::optional<int> level_of_name(std::string_view name, std::string& problem) {
  // Both slashes split the name, so "Levels/LEVEL3" and "levels\level3" give the same number. A
  // slash at the end adds an empty third part, and the name is then refused as no level.
  std::vector<std::string> parts;
  std::string current;
  bool outside = name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos;
  for (const char c : name) {
    if (c == '\\' || c == '/') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  for (const std::string& part : parts) {
    if (part == "..") outside = true;
  }
  if (outside) {
    problem = "[" + std::string(name) + "] names a file outside the pack's folder";
    return std::nullopt;
  }
  const auto not_a_level = [&] {
    problem = "[" + std::string(name) + "] is not a level file (a pack holds levels\\level1 to levels\\level34 only)";
    return std::nullopt;
  };
  if (parts.size() != 2 || lower(parts[0]) != "levels" || lower(parts[1]).rfind("level", 0) != 0) {
    return not_a_level();
  }
  const std::string digits = parts[1].substr(5);
  // At most two digits reach std::stoi, so it cannot overflow or throw. A leading zero is refused,
  // which leaves one way to write each number.
  if (digits.empty() || digits.size() > 2 || digits[0] == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return not_a_level();
  }
  const int number = std::stoi(digits);
  if (number > PACK_FIRST_PRACTICE_LEVEL + PACK_PRACTICE_LEVEL_LIMIT - 1) return not_a_level();
  return number;
}

// What is wrong with the numbers of the levels, or "".
std::string sequence_problem(const std::map<int, PackLevel>& levels) {
  // The run from level 1 stops at the limit of 30, so level 31 is not counted as a main level even
  // when all 30 are there.
  int main_levels = 0;
  while (levels.count(main_levels + 1) != 0 && main_levels < PACK_MAIN_LEVEL_LIMIT) ++main_levels;
  if (main_levels == 0) return "has no levels\\level1";
  int practice = 0;
  while (levels.count(PACK_FIRST_PRACTICE_LEVEL + practice) != 0) ++practice;
  // The map runs in rising order, so the lowest misplaced level is reported. With levels 1, 2 and
  // 4, main_levels is 2 and level 4 is refused for want of level 3; with 32 and 34, practice is 1
  // and level33 is named as missing.
  for (const auto& [number, level] : levels) {
    const bool follows = number <= main_levels || number == PACK_UNBEATABLE_LEVEL ||
                         (number >= PACK_FIRST_PRACTICE_LEVEL && number < PACK_FIRST_PRACTICE_LEVEL + practice);
    if (!follows) {
      const std::string before =
          level_name(number <= PACK_MAIN_LEVEL_LIMIT ? main_levels + 1 : PACK_FIRST_PRACTICE_LEVEL + practice);
      return "has " + level.name + " but no " + before + " (the levels follow on from 1, the practice levels from 32)";
    }
  }
  return {};
}

// The level a "level N" key names, or nothing.
std::optional<int> titled_level(std::string_view key) {
  if (key.rfind("level", 0) != 0) return std::nullopt;
  const std::string_view digits = trimmed(key.substr(5));
  if (digits.empty() || digits.size() > 2 || digits[0] == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int number = std::stoi(std::string(digits));
  if (number > PACK_FIRST_PRACTICE_LEVEL + PACK_PRACTICE_LEVEL_LIMIT - 1) return std::nullopt;
  return number;
}

}  // namespace

PackShape Pack::shape() const {
  // Starts from zeros because a default PackShape describes the full 30 levels. The highest main
  // number serves as their count, which holds for a pack whose main levels follow on from 1.
  PackShape shape{0, false, 0};
  for (const PackLevel& level : levels) {
    if (level.number <= PACK_MAIN_LEVEL_LIMIT) shape.main_levels = std::max(shape.main_levels, level.number);
    if (level.number == PACK_UNBEATABLE_LEVEL) shape.unbeatable_level = true;
    if (level.number >= PACK_FIRST_PRACTICE_LEVEL) ++shape.practice_levels;
  }
  return shape;
}

bool is_pack_file_name(std::string_view file_name) {
  if (file_name.size() < PACK_EXTENSION.size()) return false;
  const std::string_view end = file_name.substr(file_name.size() - PACK_EXTENSION.size());
  // Only the file's letters are lowered, so PACK_EXTENSION must itself stay in small letters. The
  // casts matter because std::tolower is undefined for a negative char.
  return std::equal(end.begin(), end.end(), PACK_EXTENSION.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  });
}

bool starts_as_pack(std::string_view bytes) {
  std::string_view line = bytes.substr(0, bytes.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return trimmed(line) == PACK_MAGIC;
}

PackReading read_pack_text(std::string_view bytes) {
  PackReading reading;
  Pack& pack = reading.pack;
  // Empties the pack along with setting the reason, so no half-read pack reaches a caller.
  auto refuse = [&](std::string problem) {
    reading.problem = std::move(problem);
    reading.pack = Pack{};
    return reading;
  };
  if (bytes.size() > PACK_SIZE_LIMIT) {
    return refuse("is too large (" + std::to_string(bytes.size()) + " bytes; a pack holds at most " +
                  std::to_string(PACK_SIZE_LIMIT / 1024) + " KiB)");
  }
  int line_number = 1;
  for (const char c : bytes) {
    if (!is_text(static_cast<unsigned char>(c))) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
      return refuse("is damaged: line " + std::to_string(line_number) + " holds the byte " + code +
                    ", which is not text");
    }
    if (c == '\n') ++line_number;
  }

  std::map<int, PackLevel> levels;
  std::map<int, std::string> level_titles;
  // Null while the title lines are read. It points into the map, whose entries stay put as others
  // are added. Once a section opens, lines such as "title = x" or "# x" are level data.
  PackLevel* section = nullptr;
  bool ended = false, first = true;
  line_number = 0;
  std::size_t start = 0;
  while (start < bytes.size() && !ended) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a line end runs to the end of the bytes; `start` then passes the size
    // and both loops over it stop.
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (first) {
      first = false;
      if (trimmed(line) != PACK_MAGIC) {
        return refuse("is not a level pack (its first line is not \"" + std::string(PACK_MAGIC) + "\")");
      }
      continue;
    }
    const std::string_view text = trimmed(line);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
      const std::string_view name = trimmed(text.substr(1, text.size() - 2));
      if (lower(name) == "end") {
        ended = true;
        continue;
      }
      std::string problem;
      const std::optional<int> number = level_of_name(name, problem);
      if (!number) return refuse(where + problem);
      // Tested before the map is indexed, since indexing would hand back the first section and the
      // second would be appended to it.
      if (levels.count(*number) != 0) return refuse(where + level_name(*number) + " is given twice");
      section = &levels[*number];
      section->number = *number;
      // Spelled anew from the number, so the pack's own slashes and capitals do not reach the file
      // name that lay_out_pack writes.
      section->name = level_name(*number);
      continue;
    }
    if (section != nullptr) {
      // Blank lines are dropped and the rest trimmed and ended in CR LF, whatever ends the pack
      // uses. A section of blank lines alone stays empty and is refused below.
      if (!text.empty()) section->bytes += std::string(text) + "\r\n";
      continue;
    }
    if (text.empty() || text.front() == '#') continue;
    // The first "=" splits the line, so "title = A=B" gives the title "A=B".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
      return refuse(where + "not a \"key = value\" line: \"" + std::string(text) + "\"");
    const std::string key = lower(trimmed(text.substr(0, equals)));
    const std::string value(trimmed(text.substr(equals + 1)));
    if (key == "title") pack.title = value;
    else if (key == "author") pack.author = value;
    else if (key == "description") pack.description = value;
    else if (const std::optional<int> number = titled_level(key)) {
      if (value.size() > PACK_LEVEL_TITLE_LIMIT) {
        return refuse(where + "a level's name is longer than " + std::to_string(PACK_LEVEL_TITLE_LIMIT) +
                      " characters");
      }
      level_titles[*number] = value;
    } else {
      return refuse(where + "unknown key \"" + key +
                    "\" (a pack has a title, an author, a description and names of levels)");
    }
  }
  // Comes before the title checks, so a file cut off early is reported as cut short and not as
  // lacking a title. Empty input ends here too.
  if (!ended) return refuse("is damaged: it ends without its [end] line (cut short?)");
  for (; start < bytes.size(); ++start) {
    if (bytes[start] != ' ' && bytes[start] != '\t' && bytes[start] != '\r' && bytes[start] != '\n') {
      return refuse("is damaged: there is more after its [end] line");
    }
  }
  if (pack.title.empty()) return refuse("has no title (a line \"title = ...\")");
  if (pack.author.empty()) return refuse("has no author (a line \"author = ...\")");
  if (pack.title.size() > PACK_TITLE_LIMIT) {
    return refuse("has a title longer than " + std::to_string(PACK_TITLE_LIMIT) + " characters");
  }
  if (pack.author.size() > PACK_AUTHOR_LIMIT) {
    return refuse("has an author longer than " + std::to_string(PACK_AUTHOR_LIMIT) + " characters");
  }
  if (pack.description.size() > PACK_DESCRIPTION_LIMIT) {
    return refuse("has a description longer than " + std::to_string(PACK_DESCRIPTION_LIMIT) + " characters");
  }
  // A title such as "!!!" gives an empty folder name, which folder_of would join to the packs
  // folder itself.
  if (pack_folder_name(pack.title).empty()) return refuse("has a title without a letter or a digit");
  for (const auto& [number, level] : levels) {
    if (level.bytes.empty()) return refuse(level.name + " is empty");
  }
  for (const auto& [number, title] : level_titles) {
    // Names come before the sections in the file, so they can be matched only now. Without the
    // count test, indexing would add an empty level after the check for empty ones.
    if (levels.count(number) == 0) return refuse("names level " + std::to_string(number) + ", which it does not hold");
    levels[number].title = title;
  }
  if (const std::string problem = sequence_problem(levels); !problem.empty()) return refuse(problem);
  // The map's order gives Pack::levels its order by number.
  for (auto& [number, level] : levels) pack.levels.push_back(std::move(level));
  return reading;
}

// Each note must be a single line: the rest of a longer one would be read back as a key line.
std::string pack_file_text(const Pack& pack, const std::vector<std::string>& notes) {
  std::string text = std::string(PACK_MAGIC) + "\n";
  for (const std::string& note : notes) text += "# " + note + "\n";
  text += "title = " + pack.title + "\n";
  text += "author = " + pack.author + "\n";
  if (!pack.description.empty()) text += "description = " + pack.description + "\n";
  // A loop of its own, because the names must all stand before the first section, where
  // read_pack_text still looks for keys.
  for (const PackLevel& level : pack.levels) {
    if (!level.title.empty()) text += "level " + std::to_string(level.number) + " = " + level.title + "\n";
  }
  for (const PackLevel& level : pack.levels) {
    // The line end in front closes a level that lacks its last one; otherwise it makes a blank
    // line, which reading drops.
    text += "\n[" + level_name(level.number) + "]\n";
    for (const char c : level.bytes)
      if (c != '\r') text += c;
  }
  // Written in just this form, which settled() looks for to tell that a dropped file is whole.
  text += "\n[end]\n";
  return text;
}

std::string pack_folder_name(std::string_view title) {
  std::string name;
  for (const char c : lower(title)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (!name.empty() && name.back() != '-') {
      // A run of other characters gives one dash, and none at the start; a last one is cut off
      // below. "Dock & Side!" becomes "dock-side-" and then "dock-side".
      name += '-';
    }
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name;
}

}  // namespace vortan::launcher
