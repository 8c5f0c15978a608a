// Text and number operations of the programs' own texts.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/internal.hpp"
#include "vortan/text.hpp"

namespace vortan {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of a number that is not whole: at most seven significant
// digits, no trailing zeros, no zero before the point (".5"), an exponent
// ("1.5E-09") where the plain form would be long.
std::string fraction_digits(double magnitude) {
  char buffer[64];
  // The G format changes to an exponent below 0.0001 or when seven digits cannot hold the whole
  // part. Rounding can also remove the fraction: 1234567.8 gives "1234568".
  std::snprintf(buffer, sizeof buffer, "%.7G", magnitude);
  std::string text = buffer;
  std::string exponent;
  // The exponent is set aside so that the zero stripping cannot reach it; "1.5E-10" would
  // otherwise become "1.5E-1".
  if (const auto e = text.find('E'); e != std::string::npos) {
    exponent = text.substr(e);
    text.erase(e);
  }
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  if (!exponent.empty()) {
    // "E-05" stays, "E+05" keeps its sign as the platform writes it.
    text += exponent;
  }
  return text;
}

}  // namespace

// Rounds by the current floating-point mode, by default halves to even (2.5 gives 2, 3.5 gives 4),
// and clamps to the range of int, because casting a double outside it is undefined.
int round_to_int_slow(double value) {
  const double rounded = std::nearbyint(value);
  // The test is negated because every comparison with NaN is false.
  if (!(rounded >= static_cast<double>(INT_MIN))) return INT_MIN;  // also NaN
  if (rounded > static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(rounded);
}

// The first character is the sign's place, a blank unless the value is below zero, so 5 gives " 5"
// and negative zero gives " 0".
std::string number_text(double value) {
  const std::string sign = value < 0 ? "-" : " ";
  const double magnitude = std::fabs(value);
  if (std::isnan(value)) return " NaN";
  // Must come before the whole-number test, which infinity would pass.
  if (std::isinf(value)) return sign + "Inf";
  if (magnitude == std::floor(magnitude)) {
    // Whole numbers are written out in full, without an exponent; the largest double has 309
    // digits, so the buffer holds them all.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    return sign + buffer;
  }
  return sign + fraction_digits(magnitude);
}

std::string printed_number(double value) { return number_text(value) + " "; }

// Reads the longest number at the start of the text and ignores the rest: "12abc" gives 12, and
// text without a number gives 0.
double text_value(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i + 1 < text.size() && text[i] == '&') {
    // Clearing bit 0x20 turns a lower-case ASCII letter into its capital, so "&h" and "&H" are the
    // same.
    const char kind = static_cast<char>(text[i + 1] & ~0x20);
    const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (base != 0) {
      double number = 0;
      for (i += 2; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (is_digit(c)) {
          digit = c - '0';
        } else if (base == 16 && (c & ~0x20) >= 'A' && (c & ~0x20) <= 'F') {
          digit = (c & ~0x20) - 'A' + 10;
        } else {
          break;
        }
        // An 8 or 9 ends an octal number: "&O178" gives 15.
        if (digit >= base) break;
        // Summing in a double means long inputs lose precision instead of wrapping round.
        number = number * base + digit;
      }
      return number;
    }
  }
  // Collect sign, digits, point, fraction and exponent into a clean form.
  std::string clean;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
  bool any_digit = false;
  while (i < text.size() && is_digit(text[i])) {
    clean += text[i++];
    any_digit = true;
  }
  if (i < text.size() && text[i] == '.') {
    clean += text[i++];
    while (i < text.size() && is_digit(text[i])) {
      clean += text[i++];
      any_digit = true;
    }
  }
  if (!any_digit) return 0;
  // D also marks an exponent but is rewritten as E, the form strtod reads.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exponent = "E";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool exponent_digit = false;
    while (j < text.size() && is_digit(text[j])) {
      exponent += text[j++];
      exponent_digit = true;
    }
    // The exponent counts only if it has a digit, so "2E+" is still 2.
    if (exponent_digit) clean += exponent;
  }
  // Only the collected characters reach strtod, so forms it would also accept, such as "inf" or
  // "0x10", are not read as such.
  return std::strtod(clean.c_str(), nullptr);
}

// Changes only ASCII a to z; other bytes stay as they are.
std::string upper_case(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// Only spaces count as blanks here, not tabs; text of nothing but spaces becomes empty.
std::string trim_leading_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trim_trailing_blanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// A count beyond the end gives the whole text.
std::string first_characters(std::string_view text, int count) {
  if (count <= 0) return {};
  return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' '); }

std::string character_text(int code) {
  if (code < 0 || code > 255) detail::illegal_call(detail::describe("character_text", code));
  return std::string(1, static_cast<char>(code));
}

// Overwrites in place and never changes the variable's length. Position counts from 1: "HELLO"
// from position 4 with "XYZ" becomes "HELXY". An empty variable has no legal position.
void replace_from(std::string& variable, int position, std::string_view replacement) {
  if (position < 1 || static_cast<std::size_t>(position) > variable.size()) {
    detail::illegal_call(detail::describe("replace_from", position));
  }
  const std::size_t start = static_cast<std::size_t>(position - 1);
  const std::size_t count = std::min(replacement.size(), variable.size() - start);
  variable.replace(start, count, replacement.substr(0, count));
}

// The text with its control characters (a NUL, an escape sequence from a
// damaged file's name) written as \xNN, so the whole report reaches the
// terminal and nothing in it acts on the terminal.
std::string printable_text(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // As an unsigned value, a byte from 0x80 up cannot turn negative and pass for a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      // Room for the backslash, the x, two hex digits and the closing NUL.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace vortan
