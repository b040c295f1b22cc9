/*
 * Pins down rounding, truncating division, seeded random draws and a simulated clock, all of which
 * must give repeatable results.
 */
#include <gtest/gtest.h>

#include "platform/Clock.hpp"
#include "platform/Numeric.hpp"
#include "platform/Random.hpp"

using namespace lumi;

TEST(Numeric, RoundHalvesToEven) {
  struct {
    double v;
    int32_t r;
  } cases[] = {{178.5, 178}, {127.5, 128}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {8.52, 9}, {0.49999, 0}};
  // A half goes to the even neighbour on either side of zero: 2.5 gives 2, 3.5 gives 4.
  for (auto c : cases) EXPECT_EQ(Round(c.v), c.r) << c.v;
}

TEST(Numeric, DivAndModTruncate) {
  EXPECT_EQ(DivTrunc(-7, 10), 0);
  EXPECT_EQ(ModTrunc(-7, 10), -7);
  EXPECT_EQ(DivTrunc(-25, 10), -2);
  // The remainder takes the sign of the dividend: -25 = -2 * 10 - 5.
  EXPECT_EQ(ModTrunc(-25, 10), -5);
}

TEST(Random, SameSeedSameSequenceAndBounds) {
  TRandom random(42);
  std::vector<int32_t> a;
  for (int i = 0; i < 100; ++i) a.push_back(random.Int(1000));
  random.Seed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(random.Int(1000), a[size_t(i)]);
  for (int v : a) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 1000);
  }
  EXPECT_EQ(random.Int(0), 0);
  EXPECT_EQ(random.Int(-3), 0);
  for (int i = 0; i < 50; ++i) {
    // The bounds may come in either order; the lower can be drawn, the higher cannot.
    int r = random.Range(9, 4);
    EXPECT_GE(r, 4);
    EXPECT_LT(r, 9);
    int s = random.Sign();
    EXPECT_TRUE(s == -1 || s == 1);
  }
  EXPECT_EQ(random.Range(5, 5), 5);
}

TEST(Random, EachPlayHasItsOwnGeneratorAndRandomizeGoesByTheTickGiven) {
  TRandom one(7), other(7);
  one.Randomize(3500);
  const int32_t first = one.Int(1 << 30);
  (void)other.Int(1 << 30);  // draws from another generator leave this one alone
  one.Randomize(3500);
  EXPECT_EQ(one.Int(1 << 30), first);  // same seed and tick: same draw
  other.Randomize(3501);
  EXPECT_NE(other.Int(1 << 30), first);
}

TEST(Clock, SimulatedClockDrivesTicksAndTimeOfDay) {
  TSimulatedClock sim(1000, TTimeOfDay{23, 59, 58});
  EXPECT_EQ(sim.TickCount(), 1000u);
  sim.Sleep(2500);
  EXPECT_EQ(sim.TickCount(), 3500u);
  // Sleeping only moves the simulated time: 2.5 seconds after 23:59:58 is half a second past
  // midnight, and the fraction is dropped.
  auto t = sim.LocalTime();
  EXPECT_EQ(t.Hour, 0);
  EXPECT_EQ(t.Minute, 0);
  EXPECT_EQ(t.Second, 0);
}
