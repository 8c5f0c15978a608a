/*
 * Runs a stroke string in one pass, drawing as it reads. The main loop takes a letter, lets the
 * reader fetch its operands, then either moves the pen or changes a setting for later commands.
 * Direction letters and M both end in move_pen, the one place that draws and that clears the B and
 * N flags. The caller owns the pen, so position, colour and scale carry over from one string to
 * the next. A bad string throws when the reader gets to the fault, with the strokes before it
 * already drawn and kept in the pen.
 */
#include "title/draw_strokes.hpp"

#include <cctype>
#include <string>

namespace vortan::title {
namespace {

// Numbers of the language are 16-bit: larger ones are refused, which also
// keeps every scaled move far from overflowing the pen's position.
constexpr std::int64_t LARGEST_NUMBER = 32767;
constexpr int LARGEST_SCALE = 255;
constexpr int LARGEST_COLOUR = 255;

[[noreturn]] void refuse(std::string_view strokes, std::size_t position, std::string_view what) {
  throw ServiceError(std::string(ERROR_ILLEGAL_CALL), "draw_strokes: " + std::string(what) + " at position " +
                                                          std::to_string(position + 1) + " of \"" +
                                                          std::string(strokes) + "\"");
}

// Reads a stroke string character by character, skipping blanks and tabs.
class StrokeReader {
 public:
  explicit StrokeReader(std::string_view strokes) : strokes_(strokes) {}

  // Blanks go first, so a string ending in spaces ends the main loop instead of yielding '\0' as
  // an unknown command.
  bool at_end() {
    skip_blanks();
    return position_ >= strokes_.size();
  }
  // The '\0' at the end is no digit, sign or comma, so the number and comma readers need no end
  // test of their own.
  char peek() {
    skip_blanks();
    return position_ < strokes_.size() ? strokes_[position_] : '\0';
  }
  char take() {
    const char c = peek();
    if (position_ < strokes_.size()) ++position_;
    return c;
  }
  bool take_if(char wanted) {
    if (peek() != wanted) return false;
    ++position_;
    return true;
  }

  // An unsigned decimal number, or `missing` when no digit follows.
  std::int64_t number_or(std::int64_t missing) {
    if (!std::isdigit(static_cast<unsigned char>(peek()))) return missing;
    std::int64_t value = 0;
    // Blanks are skipped between digits too: "U1 2" moves 12 units, not 1.
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      value = value * 10 + (take() - '0');
      // Tested after each digit, so value reaches at most 32767 * 10 + 9 before it is refused, and
      // a long run of digits cannot overflow.
      if (value > LARGEST_NUMBER) fail("number too large");
    }
    return value;
  }
  std::int64_t required_number() {
    if (!std::isdigit(static_cast<unsigned char>(peek()))) fail("number expected");
    return number_or(0);
  }
  // An optional sign and a number: +1 or -1 in `sign`, 0 when unsigned.
  std::int64_t signed_number(int& sign) {
    // The sign is handed back apart from the value because "-0" and "0" give the same number, yet
    // make M relative or absolute.
    sign = take_if('+') ? 1 : take_if('-') ? -1 : 0;
    const std::int64_t value = required_number();
    return sign < 0 ? -value : value;
  }

  [[noreturn]] void fail(std::string_view what) const { refuse(strokes_, position_, what); }

 private:
  void skip_blanks() {
    while (position_ < strokes_.size() && (strokes_[position_] == ' ' || strokes_[position_] == '\t')) {
      ++position_;
    }
  }

  std::string_view strokes_;
  std::size_t position_ = 0;
};

// Pixels covered by `units` units at the pen's scale, truncated toward zero.
std::int64_t scaled(const PenState& pen, std::int64_t units) { return pen.scale == 0 ? units : units * pen.scale / 4; }

// B and N last for one move and are cleared together. With both set, the move neither draws nor
// shifts the pen.
void move_pen(Services& services, PenState& pen, std::int64_t to_x, std::int64_t to_y) {
  if (!pen.pen_up) {
    services.draw_line(static_cast<double>(pen.x), static_cast<double>(pen.y), static_cast<double>(to_x),
                       static_cast<double>(to_y), pen.colour);
  }
  if (!pen.return_after) {
    pen.x = to_x;
    pen.y = to_y;
  }
  pen.pen_up = false;
  pen.return_after = false;
}

// The unit steps of the eight direction commands.
bool direction_of(char command, int& step_x, int& step_y) {
  switch (command) {
    case 'U':
      step_x = 0;
      step_y = -1;
      return true;
    case 'D':
      step_x = 0;
      step_y = 1;
      return true;
    case 'L':
      step_x = -1;
      step_y = 0;
      return true;
    case 'R':
      step_x = 1;
      step_y = 0;
      return true;
    case 'E':
      step_x = 1;
      step_y = -1;
      return true;
    case 'F':
      step_x = 1;
      step_y = 1;
      return true;
    case 'G':
      step_x = -1;
      step_y = 1;
      return true;
    case 'H':
      step_x = -1;
      step_y = -1;
      return true;
    default: return false;
  }
}

// The sign of x alone picks the mode: "M5,-3" goes to pixel (5, -3), while "M+4,6" at scale 8
// moves 8 right and 12 down.
void move_to_point(Services& services, PenState& pen, StrokeReader& reader) {
  int sign_x = 0;
  int sign_y = 0;
  const std::int64_t x = reader.signed_number(sign_x);
  if (!reader.take_if(',')) reader.fail("comma expected");
  const std::int64_t y = reader.signed_number(sign_y);
  if (sign_x != 0) {
    move_pen(services, pen, pen.x + scaled(pen, x), pen.y + scaled(pen, y));
  } else {
    move_pen(services, pen, x, y);
  }
}

}  // namespace

void draw_strokes(Services& services, PenState& pen, std::string_view strokes) {
  StrokeReader reader(strokes);
  while (!reader.at_end()) {
    const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(reader.take())));
    int step_x = 0;
    int step_y = 0;
    if (direction_of(command, step_x, step_y)) {
      // The length is truncated before the direction is applied, so opposite moves cancel: at
      // scale 3, five units are 15 / 4 = 3 pixels either way.
      const std::int64_t distance = scaled(pen, reader.number_or(1));
      move_pen(services, pen, pen.x + step_x * distance, pen.y + step_y * distance);
      continue;
    }
    switch (command) {
      case 'M': move_to_point(services, pen, reader); break;
      case 'B': pen.pen_up = true; break;
      case 'N': pen.return_after = true; break;
      case 'C': {
        const std::int64_t colour = reader.number_or(1);
        // No lower test is needed, as number_or reads no sign: "C-1" sets colour 1 and then fails
        // on the "-".
        if (colour > LARGEST_COLOUR) reader.fail("colour outside 0..255");
        pen.colour = static_cast<int>(colour);
        break;
      }
      case 'S': {
        const std::int64_t scale = reader.number_or(1);
        // Zero is refused because in the pen it means that no scale was given.
        if (scale < 1 || scale > LARGEST_SCALE) reader.fail("scale outside 1..255");
        pen.scale = static_cast<int>(scale);
        break;
      }
      default: reader.fail("unknown command");
    }
  }
}

}  // namespace vortan::title
