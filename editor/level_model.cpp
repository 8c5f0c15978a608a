#include "editor/level_model.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vortan/items.hpp"
#include "vortan/services.hpp"

namespace vortan::editor {
namespace {

Point read_point(ItemReader& in) {
  Point p;
  p.x = in.read_number();
  p.y = in.read_number();
  return p;
}

// How many items the game's loader reads for a count (its loop runs from 1
// while within the count: 2.7 reads two); none below 1, and for a count
// beyond what a file can hold, more than it holds, so the reading ends at
// the file's end as the game's does. Never a conversion out of range.
long counted_items(double count) {
  constexpr double MOST = 1 << 21;  // more numbers than a file of 1 MiB holds
  return count >= 1 ? static_cast<long>(std::floor(std::min(count, MOST))) : 0;
}

Links read_links(ItemReader& in) {
  Links links;
  const double count = in.read_number();
  if (count == 0) {
    links.placeholder = in.read_number();
    return links;
  }
  const long n = counted_items(count);
  for (long j = 0; j < n; ++j) links.numbers.push_back(in.read_number());
  return links;
}

Terminal read_terminal(ItemReader& in, bool tall) {
  Terminal t;
  t.tall = tall;
  t.card = in.read_number();
  t.at = read_point(in);
  t.fields = read_links(in);
  t.cannons = read_links(in);
  t.quads = read_links(in);
  return t;
}

Quad read_quad(ItemReader& in) {
  Quad q;
  q.index = in.read_number();
  const long n = counted_items(in.read_number());
  for (long j = 0; j < n; ++j) q.path.push_back(read_point(in));
  q.moving = in.read_number();
  q.dir = in.read_number();
  return q;
}

// Reads the fields of one record of `kind`; false for the end mark.
bool read_object(ItemReader& in, double kind, LevelObject& object) {
  if (kind == KIND_WALL) {
    Wall w{read_point(in), read_point(in)};
    if (w.a == Point{} && w.b == Point{}) return false;
    object = w;
  } else if (kind >= KIND_CANNON_UP && kind <= KIND_CANNON_RIGHT && kind == std::floor(kind)) {
    Cannon c;
    c.facing = static_cast<int>(kind);
    c.start = read_point(in);
    c.end = read_point(in);
    c.moving = in.read_number();
    c.dir = in.read_number();
    object = c;
  } else if (kind == KIND_CARD) {
    Card c;
    c.at = read_point(in);
    c.label = in.read_number();
    object = c;
  } else if (kind == KIND_TALL_TERMINAL || kind == KIND_SMALL_TERMINAL) {
    object = read_terminal(in, kind == KIND_TALL_TERMINAL);
  } else if (kind == KIND_FIELD) {
    Field f;
    f.a = read_point(in);
    f.b = read_point(in);
    f.extra = in.read_number();
    f.on = in.read_number();
    object = f;
  } else if (kind == KIND_QUAD) {
    object = read_quad(in);
  } else if (kind == KIND_EXIT) {
    object = ExitPass{read_point(in)};
  } else if (kind == KIND_START) {
    Start s;
    s.at = read_point(in);
    s.dir = in.read_number();
    object = s;
  } else {
    object = OtherKind{kind};
  }
  return true;
}

class Line {
 public:
  explicit Line(std::string& out) : out_(out) {}
  Line& operator<<(double value) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += number_text(value);
    return *this;
  }
  Line& operator<<(const Point& p) { return *this << p.x << p.y; }
  Line& operator<<(const Links& links) {
    *this << static_cast<double>(links.numbers.size());
    if (links.numbers.empty()) return *this << links.placeholder;
    for (double n : links.numbers) *this << n;
    return *this;
  }
  ~Line() { out_ += "\r\n"; }

 private:
  std::string& out_;
  bool first_ = true;
};

void write_fields(Line& line, const LevelObject& object) {
  std::visit(
      [&line](const auto& o) {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, Wall>) {
          line << o.a << o.b;
        } else if constexpr (std::is_same_v<T, Field>) {
          line << o.a << o.b << o.extra << o.on;
        } else if constexpr (std::is_same_v<T, Cannon>) {
          line << o.start << o.end << o.moving << o.dir;
        } else if constexpr (std::is_same_v<T, Card>) {
          line << o.at << o.label;
        } else if constexpr (std::is_same_v<T, Terminal>) {
          line << o.card << o.at << o.fields << o.cannons << o.quads;
        } else if constexpr (std::is_same_v<T, Quad>) {
          line << o.index << static_cast<double>(o.path.size());
          for (const Point& p : o.path) line << p;
          line << o.moving << o.dir;
        } else if constexpr (std::is_same_v<T, ExitPass>) {
          line << o.at;
        } else if constexpr (std::is_same_v<T, Start>) {
          line << o.at << o.dir;
        }
      },
      object);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// A number as a level file writes it: a sign, digits with a point, an
// exponent; or &H and &O numbers, which the game's reader also takes.
bool is_number_item(std::string_view item) {
  std::size_t i = 0;
  const auto digits = [&item, &i](bool hex) {
    const std::size_t from = i;
    while (i < item.size() && (digit(item[i]) || (hex && std::isxdigit(static_cast<unsigned char>(item[i]))))) ++i;
    return i > from;
  };
  if (item.size() > 2 && item[0] == '&' && (item[1] == 'H' || item[1] == 'h' || item[1] == 'O' || item[1] == 'o')) {
    i = 2;
    return digits(true) && i == item.size();
  }
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
  bool any = digits(false);
  if (i < item.size() && item[i] == '.') {
    ++i;
    any = digits(false) || any;
  }
  if (!any) return false;
  if (i < item.size() && (item[i] == 'E' || item[i] == 'e' || item[i] == 'D' || item[i] == 'd')) {
    ++i;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) ++i;
    if (!digits(false)) return false;
  }
  return i == item.size();
}

}  // namespace

std::string level_text_problem(std::string_view text) {
  // Only the part up to the end mark is read by the game.
  std::size_t end = text.size();
  try {
    end -= read_level(text, "").tail.size();
  } catch (const ServiceError&) {
    // Cut short: the items read so far are judged, the reader says the rest.
  }
  int line = 1;
  for (std::size_t i = 0; i < end && text[i] != 0x1A;) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
      ++i;
      continue;
    }
    std::size_t after = i;
    while (after < end && std::string_view(" \t\r\n,\x1A").find(text[after]) == std::string_view::npos) ++after;
    const std::string_view item = text.substr(i, after - i);
    const bool plain = std::all_of(item.begin(), item.end(), [](char b) { return b > ' ' && b <= '~'; });
    if (!plain) return "Not a level: line " + std::to_string(line) + " holds bytes that are not text";
    if (!is_number_item(item)) {
      return "Not a level: line " + std::to_string(line) + " holds \"" + std::string(item.substr(0, 16)) +
             "\", not a number";
    }
    i = after;
  }
  return "";
}

double record_kind(const LevelObject& object) {
  return std::visit(
      [](const auto& o) -> double {
        using T = std::decay_t<decltype(o)>;
        if constexpr (std::is_same_v<T, Wall>) return KIND_WALL;
        if constexpr (std::is_same_v<T, Field>) return KIND_FIELD;
        if constexpr (std::is_same_v<T, Cannon>) return o.facing;
        if constexpr (std::is_same_v<T, Card>) return KIND_CARD;
        if constexpr (std::is_same_v<T, Terminal>) return o.tall ? KIND_TALL_TERMINAL : KIND_SMALL_TERMINAL;
        if constexpr (std::is_same_v<T, Quad>) return KIND_QUAD;
        if constexpr (std::is_same_v<T, ExitPass>) return KIND_EXIT;
        if constexpr (std::is_same_v<T, Start>) return KIND_START;
        if constexpr (std::is_same_v<T, OtherKind>) return o.kind;
      },
      object);
}

Level read_level(std::string_view text, const std::string& name) {
  ItemReader in{std::string(text), name};
  Level level;
  level.end_mark = false;
  while (!in.at_end()) {
    const double kind = in.read_number();
    const double group = in.read_number();
    LevelObject object;
    if (!read_object(in, kind, object)) {
      level.end_mark = true;
      level.end_group = group;
      level.tail = text.substr(in.offset());
      break;
    }
    level.records.push_back(LevelRecord{group, std::move(object)});
  }
  return level;
}

std::string write_level(const Level& level) {
  std::string out;
  for (const LevelRecord& record : level.records) {
    Line line{out};
    line << record_kind(record.object) << record.group;
    write_fields(line, record.object);
  }
  if (level.end_mark) {
    Line line{out};
    line << 0.0 << level.end_group << 0.0 << 0.0 << 0.0 << 0.0;
  }
  return out + level.tail;
}

std::string number_text(double value) {
  // A number too large for a double reads as infinite; the shortest text
  // that reads so again (the game's reader takes no "inf").
  if (std::isinf(value)) return value > 0 ? "1E+999" : "-1E+999";
  char buffer[64];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    return std::string(buffer, end);
  }
  // The fewest significant digits that read back as the value (the
  // browser's C++ library has no to_chars for a double).
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

}  // namespace vortan::editor
