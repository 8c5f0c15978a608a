// Number texts, text_value, rounding and the small text operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "vortan/services.hpp"
#include "vortan/text.hpp"

namespace vortan {
namespace {

// Checks free functions that turn numbers into texts and back, round to int, cut and change texts,
// and subtract clock readings. They work on their arguments alone, so there is no fixture and the
// tests can run in any order. Most cases sit in small tables of input and expected result, with
// the input printed on failure. The rounding checks also hold the fast inline conversion against
// its slower counterpart over many generated values.
TEST(ServicesNumberText, SignCharacterThenDigits) {
  // The first character is a minus sign or a blank in its place, and -0.0 counts as not negative.
  // A zero before the decimal point is dropped, so 0.5 gives " .5".
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {5, " 5"},
      {-10, "-10"},
      {0, " 0"},
      {-0.0, " 0"},
      {70, " 70"},
      {100, " 100"},
      {-1, "-1"},
      {12345678, " 12345678"},
      {0.5, " .5"},
      {-1.25, "-1.25"},
      {2.0f / 3.0f, " .6666667"},
      {0.1f, " .1"},
  };
  // The two float values reach number_text as doubles with extra digits, 0.1f as 0.100000001...,
  // and the text must still come out short, with at most seven digits for 2/3.
  for (const auto& row : rows) EXPECT_EQ(number_text(row.value), row.text) << row.value;
  // The printed form adds one blank after the number text.
  EXPECT_EQ(printed_number(3), " 3 ");
  EXPECT_EQ(printed_number(-10), "-10 ");
}

TEST(ServicesTextValue, ReadsTheNumberAtTheStart) {
  // Reading skips leading white space and stops at the first character that cannot belong to the
  // number, so "7,8" is 7. Text with no number gives 0, not an error. An exponent letter without
  // digits is ignored, and D serves as well as E. &H starts a hexadecimal and &O an octal number;
  // "&o8" is 0 because 8 is no octal digit.
  const struct {
    const char* text;
    double value;
  } rows[] = {
      {"42", 42},     {"  -7", -7},  {"\t\n 3.5xyz", 3.5}, {"+2", 2},  {".25", 0.25}, {"1E3", 1000}, {"1.5e-1", 0.15},
      {"2D2", 200},   {"1E", 1},     {"12 34", 12},        {"abc", 0}, {"", 0},       {"-", 0},      {".", 0},
      {"&H1F", 31},   {"&hff", 255}, {"&O17", 15},         {"&o8", 0}, {"&HG", 0},    {"7,8", 7},    {"0012", 12},
      {"-0.5", -0.5}, {"3.", 3},     {"\r5", 0},
  };
  for (const auto& row : rows) EXPECT_DOUBLE_EQ(text_value(row.text), row.value) << '"' << row.text << '"';
}

TEST(ServicesRounding, NearestWithTiesToEven) {
  // Values beyond the int range stop at its nearest end, as the two rows with 1e12 show.
  const struct {
    double value;
    int rounded;
  } rows[] = {{2.5, 2},
              {3.5, 4},
              {-2.5, -2},
              {-3.5, -4},
              {0.5, 0},
              {1.5, 2},
              {2.4, 2},
              {2.6, 3},
              {-0.4, 0},
              {1e12, 2147483647},
              {-1e12, -2147483647 - 1}};
  for (const auto& row : rows) EXPECT_EQ(round_to_int(row.value), row.rounded) << row.value;
  // Not-a-number gives the smallest int. It is written as a subtraction because 2147483648 does
  // not fit an int, so its negation would have a wider type.
  EXPECT_EQ(round_to_int(std::nan("")), -2147483647 - 1);
}

TEST(ServicesRounding, InlineConversionAgreesWithTheOutOfLineOne) {
  // The inline conversion hands what it cannot hold to round_to_int_slow;
  // the two agree everywhere, at the ends of the int range included.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                2147483647.0,
                                2147483647.4,
                                2147483647.5,
                                2147483648.0,
                                -2147483648.0,
                                -2147483648.4,
                                -2147483648.5,
                                -2147483649.0,
                                1e300,
                                -1e300,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::denorm_min()};
  // The fixed seed gives the same values on each run, so a disagreement can be reproduced.
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    // Shifting a 64-bit value right by 0 to 63 bits spreads the sizes widely, from numbers far
    // beyond int down to 0 and -1. Unshifted values alone would hardly ever fall within the int
    // range.
    const double whole = static_cast<double>(static_cast<std::int64_t>(random()) >> (random() % 64));
    values.push_back(whole);
    // Adding and subtracting a half hits exact ties, where the two conversions are most likely to
    // differ. Very large whole numbers absorb the half and stay as they are.
    values.push_back(whole + 0.5);
    values.push_back(whole - 0.5);
    values.push_back(whole + std::uniform_real_distribution<double>(-1, 1)(random));
  }
  for (const double value : values) EXPECT_EQ(round_to_int(value), round_to_int_slow(value)) << value;
  EXPECT_EQ(round_to_int(std::nan("")), round_to_int_slow(std::nan("")));
}

TEST(ServicesTextOps, SmallOperations) {
  // Only the letters a to z change; the byte 0xE9 passes through untouched.
  EXPECT_EQ(upper_case("abc xyz-\xe9"), "ABC XYZ-\xe9");
  EXPECT_EQ(trim_leading_blanks("  a b  "), "a b  ");
  EXPECT_EQ(trim_trailing_blanks("  a b  "), "  a b");
  EXPECT_EQ(trim_trailing_blanks("   "), "");
  EXPECT_EQ(first_characters("abcdef", 3), "abc");
  // Asking for more characters than there are gives the whole text, without padding.
  EXPECT_EQ(first_characters("ab", 8), "ab");
  EXPECT_EQ(first_characters("ab", 0), "");
  EXPECT_EQ(blanks(3), "   ");
  EXPECT_EQ(blanks(-1), "");
  EXPECT_EQ(character_text(65), "A");
  // Character 0 makes a text of length one. Comparing with "" would expect an empty text instead.
  EXPECT_EQ(character_text(0), std::string(1, '\0'));
  EXPECT_THROW(character_text(256), ServiceError);
}

TEST(ServicesTextOps, ReplaceFromKeepsTheLength) {
  std::string name = "*Nothing";
  // Positions count from 1, so the three characters "*No" are overwritten.
  replace_from(name, 1, "Bob");
  EXPECT_EQ(name, "Bobthing");
  // Only positions 7 and 8 are left in the eight characters, so the Z is dropped and the text does
  // not grow.
  replace_from(name, 7, "XYZ");
  EXPECT_EQ(name, "BobthiXY");
  replace_from(name, 8, "");
  EXPECT_EQ(name, "BobthiXY");
  // The valid positions for this text are 1 to 8; 0 and 9 are the nearest on either side.
  EXPECT_THROW(replace_from(name, 0, "a"), ServiceError);
  EXPECT_THROW(replace_from(name, 9, "a"), ServiceError);
}

TEST(ServicesClockDifference, ANegativeDifferenceGainsADay) {
  EXPECT_DOUBLE_EQ(clock_difference(10.5, 8.25), 2.25);
  // 1 - 86399 is -86398, and adding the 86400 seconds of a day gives 2. Equal readings, tested
  // next, stay at 0 and do not count as a full day.
  EXPECT_DOUBLE_EQ(clock_difference(1.0, 86399.0), 2.0);
  EXPECT_DOUBLE_EQ(clock_difference(5.0, 5.0), 0.0);
}

}  // namespace
}  // namespace vortan
