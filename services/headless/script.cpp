#include "headless/script.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "vortan/read_file.hpp"
#include "vortan/services.hpp"
#include "vortan/text_lines.hpp"

namespace vortan::headless {
namespace {

// What is wrong with one line; turned into a ServiceError with the line.
struct LineError {
  std::string reason;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A '#' at the start of the line or after a blank begins a comment; inside a
// word (type a#b) it is an ordinary character.
std::string_view without_comment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || is_blank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// Splits off the first word; `rest` keeps what follows it, blanks trimmed.
std::string_view next_word(std::string_view& rest) {
  rest = trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && !is_blank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest = trim(rest.substr(end));
  return word;
}

bool same_word(std::string_view word, std::string_view lower_case_keyword) {
  if (word.size() != lower_case_keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(word[i])) != lower_case_keyword[i]) return false;
  }
  return true;
}

// The latest time a line may have: what "at" allows (up to 10^9 seconds and
// a fraction).
constexpr Nanoseconds LATEST_TIME = (1'000'000'000 + 1) * NANOSECONDS_PER_SECOND;

// Seconds written as digits with an optional decimal fraction ("2", "0.5",
// ".25"), converted exactly to nanoseconds.
Nanoseconds parse_seconds(std::string_view word) {
  Nanoseconds whole = 0;
  Nanoseconds fraction = 0;
  int fraction_digits = 0;
  bool any_digit = false;
  bool in_fraction = false;
  for (char c : word) {
    if (c == '.' && !in_fraction) {
      in_fraction = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      any_digit = true;
      if (in_fraction) {
        if (++fraction_digits > 9) throw LineError{"a time has more than nine decimals"};
        fraction = fraction * 10 + (c - '0');
      } else {
        whole = whole * 10 + (c - '0');
        if (whole > 1'000'000'000) throw LineError{"a time is too large"};
      }
    } else {
      throw LineError{"\"" + std::string(word) + "\" is not a time in seconds"};
    }
  }
  if (!any_digit) throw LineError{"\"" + std::string(word) + "\" is not a time in seconds"};
  for (int i = fraction_digits; i < 9; ++i) fraction *= 10;
  return whole * NANOSECONDS_PER_SECOND + fraction;
}

const keys::PcKey& parse_key(std::string_view name) {
  if (name.empty()) throw LineError{"a key name is missing"};
  const keys::PcKey* key = keys::key_by_name(name);
  if (key == nullptr) throw LineError{"unknown key \"" + std::string(name) + "\""};
  return *key;
}

void expect_end(std::string_view rest) {
  if (!rest.empty()) throw LineError{"unexpected \"" + std::string(rest) + "\" at the end"};
}

// One key of a `type` line: the key and the text it enters.
struct TypedKey {
  const keys::PcKey* key;
  std::string text;
};

// The keys of a `type` text: characters by the key that types them (Shift
// gives the shifted character, with the key's own scan code), key names in
// braces ({ENTER}, {F2}), and one character in braces for itself ({#}, {{}).
std::vector<TypedKey> typed_keys(std::string_view text) {
  std::vector<TypedKey> result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '{') {
      std::size_t close = (i + 2 < text.size() && text[i + 2] == '}') ? i + 2 : text.find('}', i + 1);
      if (close == std::string_view::npos) throw LineError{"a \"{\" has no closing \"}\""};
      std::string_view inside = text.substr(i + 1, close - i - 1);
      i = close;
      if (inside.size() == 1) {
        c = inside[0];
      } else {
        const keys::PcKey& key = parse_key(inside);
        result.push_back({&key, keys::key_text(key, false)});
        continue;
      }
    }
    std::optional<keys::TypedCharacter> typed = keys::key_for_character(c);
    if (!typed) {
      throw LineError{"no key types the character with code " + std::to_string(static_cast<unsigned char>(c))};
    }
    result.push_back({typed->key, std::string(1, c)});
  }
  if (result.empty()) throw LineError{"nothing to type"};
  return result;
}

int parse_coordinate(std::string_view word, int limit) {
  int value = -1;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc{} || end != word.data() + word.size() || value < 0 || value >= limit) {
    throw LineError{"a pointer position is x from 0 to 319 and y from 0 to 199"};
  }
  return value;
}

// An optional button word at the end of a pointer line: LEFT (the default)
// or RIGHT.
PointerButton parse_button(std::string_view& rest) {
  const std::string_view word = next_word(rest);
  expect_end(rest);
  if (word.empty() || same_word(word, "left")) return PointerButton::LEFT;
  if (same_word(word, "right")) return PointerButton::RIGHT;
  throw LineError{"a pointer button is LEFT or RIGHT"};
}

// move X Y; mousedown [BUTTON]; mouseup [BUTTON]; click X Y [BUTTON] (down,
// and up as a typed key comes up); drag X1 Y1 X2 Y2 [BUTTON] (down at the
// first point, a move to the second, up there).
void parse_pointer_event(std::string_view word, std::string_view& rest, Nanoseconds time, int line,
                         std::vector<ScriptEvent>& events) {
  using Kind = PointerEvent::Kind;
  auto push = [&](Nanoseconds at, PointerEvent pointer) {
    ScriptEvent event{at, ScriptEvent::Kind::POINTER, nullptr, {}, {}, line, {}};
    event.pointer = pointer;
    events.push_back(event);
  };
  if (same_word(word, "mousedown") || same_word(word, "mouseup")) {
    // The pointer stays where it is: the clock fills in the place.
    push(time, {same_word(word, "mousedown") ? Kind::DOWN : Kind::UP, -1, -1, parse_button(rest)});
    return;
  }
  const int x = parse_coordinate(next_word(rest), SCREEN_WIDTH);
  const int y = parse_coordinate(next_word(rest), SCREEN_HEIGHT);
  if (same_word(word, "move")) {
    expect_end(rest);
    push(time, {Kind::MOVE, x, y});
    return;
  }
  int to_x = x, to_y = y;
  if (same_word(word, "drag")) {
    to_x = parse_coordinate(next_word(rest), SCREEN_WIDTH);
    to_y = parse_coordinate(next_word(rest), SCREEN_HEIGHT);
  }
  const PointerButton button = parse_button(rest);
  push(time, {Kind::MOVE, x, y});
  push(time, {Kind::DOWN, x, y, button});
  Nanoseconds up = time + TYPE_HOLD;
  if (same_word(word, "drag")) {
    push(up, {Kind::MOVE, to_x, to_y});
    up += TYPE_HOLD;
  }
  push(up, {Kind::UP, to_x, to_y, button});
}

// Reads one non-empty line into events at `time` (the line's own time).
void parse_event(std::string_view rest, Nanoseconds time, int line, std::vector<ScriptEvent>& events) {
  std::string_view word = next_word(rest);
  using Kind = ScriptEvent::Kind;
  if (same_word(word, "press") || same_word(word, "release")) {
    bool press = same_word(word, "press");
    const keys::PcKey& key = parse_key(next_word(rest));
    expect_end(rest);
    events.push_back({time,
                      press ? Kind::PRESS : Kind::RELEASE,
                      &key,
                      press ? keys::key_text(key, false) : std::string(),
                      {},
                      line,
                      {}});
  } else if (same_word(word, "type")) {
    Nanoseconds at = time;
    for (TypedKey& typed : typed_keys(rest)) {
      events.push_back({at, Kind::PRESS, typed.key, std::move(typed.text), {}, line, {}});
      events.push_back({at + TYPE_HOLD, Kind::RELEASE, typed.key, {}, {}, line, {}});
      at += TYPE_INTERVAL;
    }
  } else if (same_word(word, "snapshot")) {
    std::string_view name = next_word(rest);
    if (name.empty()) throw LineError{"a snapshot needs a name"};
    expect_end(rest);
    events.push_back({time, Kind::SNAPSHOT, nullptr, {}, std::string(name), line, {}});
  } else if (same_word(word, "move") || same_word(word, "click") || same_word(word, "drag") ||
             same_word(word, "mousedown") || same_word(word, "mouseup")) {
    parse_pointer_event(word, rest, time, line, events);
  } else if (same_word(word, "quit")) {
    expect_end(rest);
    events.push_back({time, Kind::QUIT, nullptr, {}, {}, line, {}});
  } else if (word.empty()) {
    throw LineError{"an event is missing after the time"};
  } else {
    throw LineError{"unknown event \"" + std::string(word) + "\""};
  }
}

}  // namespace

Script parse_script(std::string_view text, std::string_view source_name) {
  Script script;
  Nanoseconds previous_time = 0;
  bool has_quit = false;
  for (const TextLine& text_line : text_lines(text)) {
    const std::string_view raw = text_line.text;
    const int line_number = text_line.number;
    std::string_view line = trim(without_comment(raw));
    if (line.empty()) continue;
    try {
      std::string_view rest = line;
      std::string_view when = next_word(rest);
      Nanoseconds time = 0;
      if (same_word(when, "at")) {
        std::string_view seconds = next_word(rest);
        if (seconds.empty()) throw LineError{"\"at\" needs a time"};
        time = parse_seconds(seconds);
        if (time < previous_time) throw LineError{"the time is earlier than the line before"};
      } else if (when.size() > 1 && when[0] == '+') {
        time = previous_time + parse_seconds(when.substr(1));
        // Every line's time stays within what an "at" line may say, so the
        // sum of many "+T" lines cannot overflow.
        if (time > LATEST_TIME) throw LineError{"a time is too large"};
      } else {
        throw LineError{"a line starts with \"at T\" or \"+T\""};
      }
      parse_event(rest, time, line_number, script.events);
      has_quit = has_quit || script.events.back().kind == ScriptEvent::Kind::QUIT;
      previous_time = time;
    } catch (const LineError& error) {
      throw ServiceError("Bad input script", std::string(source_name) + " line " + std::to_string(line_number) +
                                                 ": \"" + std::string(trim(raw)) + "\": " + error.reason);
    }
  }
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  if (!has_quit) {
    Nanoseconds last = script.events.empty() ? 0 : script.events.back().time;
    script.events.push_back({last + IMPLICIT_QUIT_DELAY, ScriptEvent::Kind::QUIT, nullptr, {}, {}, 0, {}});
    script.implicit_quit = true;
  }
  return script;
}

Script read_script_file(const std::string& path) {
  return parse_script(read_whole_file(path, "input script " + path), path);
}

}  // namespace vortan::headless
