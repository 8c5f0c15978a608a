// The pseudo-random generator and the command line.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/services/services_fixture.hpp"

namespace vortan::testing {
namespace {

using ServicesRandom = ServicesTest;

// The expected generator, a linear congruential step modulo 2^24, written apart from the code
// under test. Both factors are below 2^24, so the 64-bit product cannot overflow. From 327680 it
// gives 11837123, and divided by 2^24 that is about 0.7055475.
std::uint32_t step(std::uint32_t x) { return static_cast<std::uint32_t>((x * 16598013ull + 12820163ull) % (1u << 24)); }

TEST_F(ServicesRandom, UnseededSequenceStartsAt0_7055475) {
  EXPECT_NEAR(services_.random_real(), 0.7055475, 5e-8);
  // The draw above has used the first step, so the model takes it too before the loop.
  std::uint32_t x = step(327680);
  for (int i = 0; i < 1000; ++i) {
    x = step(x);
    const float r = services_.random_real();
    // Exact comparison is right here: a value below 2^24 fits a float's significand, and dividing
    // by a power of two loses nothing.
    ASSERT_EQ(r, static_cast<float>(x) / 16777216.0f) << "draw " << i;
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
}

TEST_F(ServicesRandom, SeedPutsTheXorOfTheTopWordsIntoBits8To23) {
  for (const double seed : {0.0, 1.0, 36000.5, -2.75, 86399.99}) {
    std::uint64_t bits;
    std::memcpy(&bits, &seed, sizeof bits);
    // For 36000.5 the bits are 0x40E1941000000000, so the words 0x40E1 and 0x9410 mix to 0xD4F1.
    const std::uint32_t mixed = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFF);
    const std::uint32_t before = machine().random_state;
    services_.seed_random(seed);
    // The low byte of the old state survives, so the same seed can start different sequences after
    // different numbers of draws.
    EXPECT_EQ(machine().random_state, (mixed << 8) | (before & 0xFF)) << seed;
    services_.random_real();  // change the low byte for the next row
  }
  // 1.0 is 0x3FF0000000000000: the top word 0x3FF0, the next 0.
  machine().random_state = 0x123456;
  services_.seed_random(1.0);
  EXPECT_EQ(machine().random_state, 0x3FF056u);
  EXPECT_EQ(services_.random_real(), static_cast<float>(step(0x3FF056)) / 16777216.0f);
}

TEST(ServicesCommandLine, LeadingBlanksGoAndLettersBecomeCapitals) {
  FakeBackend backend;
  // Only leading blanks go; inner and trailing ones stay. The last row has a byte beyond ASCII,
  // which must pass through unchanged.
  const struct {
    const char* arguments;
    const char* line;
  } rows[] = {{"  /abc", "/ABC"}, {"", ""}, {"x9 y z ", "X9 Y Z "}, {"\xe4q", "\xe4Q"}};
  for (const auto& row : rows) {
    Services services(backend, row.arguments);
    EXPECT_EQ(services.command_line(), row.line) << row.arguments;
  }
}

}  // namespace
}  // namespace vortan::testing
