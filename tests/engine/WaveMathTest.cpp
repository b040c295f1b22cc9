// The engine's rounding shortcut against the formats' rounding: halves to even, on either side of
// zero, and where the shortcut hands over to the library.
#include "engine/WaveMath.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Numeric.hpp"

namespace lumi {
namespace {

using wave::RoundFast;

TEST(WaveMathTest, RoundFastRoundsHalvesToEven) {
  const double two51 = 2251799813685248.0, two52 = 4503599627370496.0;
  struct Case {
    double V;
    int64_t Want;
  };
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {-3.5, -4},
      {178.5, 178},
      {127.5, 128},
      // Fractions that a sum kept in extended precision would truncate instead of round.
      {0.7, 1},
      {-0.7, -1},
      {2.3, 2},
      {-2.3, -2},
      {std::nextafter(0.5, 0.0), 0},
      {std::nextafter(0.5, 1.0), 1},
      {std::nextafter(2.5, 2.0), 2},
      {std::nextafter(2.5, 3.0), 3},
      {std::nextafter(-2.5, -2.0), -2},
      {std::nextafter(-2.5, -3.0), -3},
      {-0.0, 0},
      // Just inside the shortcut's range, where the sum reaches 2^53.
      {two51 - 0.5, int64_t(two51)},
      {two51 - 1.5, int64_t(two51) - 2},
      {two51 - 0.75, int64_t(two51) - 1},
      {-(two51 - 0.5), -int64_t(two51)},
      {-(two51 - 1.5), -int64_t(two51) + 2},
      // From 2^51 on the library rounds.
      {two51, int64_t(two51)},
      {two51 + 0.5, int64_t(two51)},
      {two51 + 1.5, int64_t(two51) + 2},
      {-(two51 + 0.5), -int64_t(two51)},
      {two52 + 1, int64_t(two52) + 1},
      {-1e18, -1000000000000000000},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundFast(c.V), c.Want) << std::hexfloat << c.V;
    EXPECT_EQ(Round64(c.V), c.Want) << std::hexfloat << c.V;
  }
}

// Every quarter and tenth over the range the wave loops meet most, and values scattered over the
// whole range of the shortcut.
TEST(WaveMathTest, RoundFastAgreesWithRound64) {
  for (int64_t i = -40000; i <= 40000; ++i) {
    const double quarter = double(i) / 4, tenth = double(i) / 10;
    ASSERT_EQ(RoundFast(quarter), Round64(quarter)) << quarter;
    ASSERT_EQ(RoundFast(tenth), Round64(tenth)) << tenth;
  }
  uint64_t seed = 12345;
  for (int i = 0; i < 100000; ++i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    // Magnitudes from 2^-4 to 2^52, either sign, with a fraction in every bit.
    const double magnitude = std::ldexp(double(seed >> 11) / 9007199254740992.0, int(seed % 57) - 4);
    const double v = (seed >> 7) & 1 ? -magnitude : magnitude;
    ASSERT_EQ(RoundFast(v), Round64(v)) << std::hexfloat << v;
  }
}

}  // namespace
}  // namespace lumi
