// Text and number operations of the programs' own texts.
#pragma once

#include <climits>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vortan {

// Nearest integer, ties to even (2.5 gives 2, 3.5 gives 4). Every real that is
// used as a colour, position, row, column, frequency or 16-bit field goes
// through this.
inline int round_to_int(double value);

// The out-of-line part of round_to_int: huge values and NaN.
int round_to_int_slow(double value);

// round_to_int without its out-of-line part: INT_MIN for every value that it
// cannot hold (huge, NaN), as for INT_MIN itself. For a caller that refuses
// whatever is not on the screen anyway.
inline int round_to_int_or_min(double value) {
#if defined(__SSE2__)
  // One conversion in the processor's rounding, which is to nearest with ties
  // to even; every value it cannot hold comes back as INT_MIN.
  return _mm_cvtsd_si32(_mm_set_sd(value));
#else
  // Adding and taking away 1.5 x 2^52 leaves the value rounded to a whole
  // number in the processor's rounding, which is to nearest with ties to
  // even. Exact for every |value| below 2^51.
  constexpr double shifter = 6755399441055744.0;
  // Without fast-math the compiler keeps both steps: (v + s) - s is not v.
  return value > -1e9 && value < 1e9 ? static_cast<int>((value + shifter) - shifter) : INT_MIN;
#endif
}

inline int round_to_int(double value) {
  // The out-of-line part tells a real INT_MIN from the values the fast
  // conversion cannot hold. This is on the hot path of every pixel read,
  // line, box and image drawn.
  const int result = round_to_int_or_min(value);
  if (result != INT_MIN) [[likely]]
    return result;
  return round_to_int_slow(value);
}

// A sign character (blank for zero and above, "-" below) and the digits.
std::string number_text(double value);
// number_text followed by one blank.
std::string printed_number(double value);
// The number at the start of the text (leading blanks, tabs and line feeds
// skipped; "&H" hexadecimal and "&O" octal); 0 when there is none.
double text_value(std::string_view text);

std::string upper_case(std::string_view text);  // a..z only
std::string trim_leading_blanks(std::string_view text);
std::string trim_trailing_blanks(std::string_view text);
std::string first_characters(std::string_view text, int count);
std::string blanks(int count);
std::string character_text(int code);
// Replaces the characters of `variable` from 1-based position `position` on by
// the first characters of `replacement`, without changing its length.
void replace_from(std::string& variable, int position, std::string_view replacement);

// The text with its control characters written as \xNN, for reports on a
// terminal: what a damaged file holds must not act on the terminal.
std::string printable_text(std::string_view text);

}  // namespace vortan
