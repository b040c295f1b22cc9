// The region layout against the map it was read from: every table the row loops trust instead of
// the map must say what the map says.
#include "engine/RegionLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/Random.hpp"
#include "scene/uCommonConst.hpp"
#include "scene/uFileIO.hpp"

namespace lumi {
namespace {

// 12 x 8: region 1 over rows 2..7 with a hole at (3, 4) (column 3 has two stretches), region 2
// in columns 8..10 of rows 0..1, and a map one column narrower than the picture.
TBitmap32 Map() {
  TBitmap32 map(11, 8, 0x00FFFFFFu);
  for (int32_t y = 2; y < 8; ++y)
    for (int32_t x = 0; x < 11; ++x) map.Pixel(x, y) = ColourOfRegionIndex(1);
  map.Pixel(3, 4) = 0;
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 8; x < 11; ++x) map.Pixel(x, y) = ColourOfRegionIndex(2);
  return map;
}

TEST(RegionLayoutTest, TablesAgreeWithTheMap) {
  const TBitmap32 map = Map();
  TRegionLayout layout;
  layout.Build(map, 12, 8);
  auto regionAt = [&](int32_t x, int32_t y) {
    return x < map.Width() ? RegionIndexOfColour(map.Pixel(x, y)) - 1 : -1;
  };
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      ASSERT_EQ(layout.Row(y)[x], regionAt(x, y)) << x << "," << y;
      for (int k = 0; k < 2; ++k) ASSERT_EQ(layout.Test(k)(x, y), regionAt(x, y) == k) << k << ": " << x << "," << y;
    }
  EXPECT_EQ((TRect{layout.Left(0), layout.Top(0), layout.Right(0), layout.Bottom(0)}), (TRect{0, 2, 10, 7}));
  EXPECT_EQ((TRect{layout.Left(1), layout.Top(1), layout.Right(1), layout.Bottom(1)}), (TRect{8, 0, 10, 1}));
  EXPECT_EQ(layout.Top(2), TRegionLayout::kNoRegionTop);
  EXPECT_EQ(layout.Bottom(2), 0);
  EXPECT_EQ(layout.ColumnTop(0)[3], -1);

  // Runs cover each row's regions exactly; Up and Down rows lie in the run's region in every column.
  for (int32_t y = 0; y < 8; ++y) {
    int32_t next = 0;
    for (const TRegionRun& run : layout.RunsOf(y)) {
      for (int32_t x = next; x < run.From; ++x) EXPECT_EQ(regionAt(x, y), -1) << x << "," << y;
      for (int32_t x = run.From; x < run.To; ++x) {
        ASSERT_EQ(regionAt(x, y), run.Region);
        EXPECT_EQ(layout.RowRunEnd()[size_t(y) * 12 + size_t(x)], run.To);
        if (run.Up < 0) continue;
        for (int32_t row = y - run.Up; row <= y + run.Down; ++row) EXPECT_EQ(regionAt(x, row), run.Region);
      }
      next = run.To;
    }
    EXPECT_EQ(layout.HasRuns(y), next > 0);
  }
  // Row 4 is split by the hole; row 5's run has column 3 with two stretches.
  ASSERT_EQ(layout.RunsOf(4).size(), 2u);
  EXPECT_EQ(layout.RunsOf(4)[0].To, 3);
  EXPECT_EQ(layout.RunsOf(5)[0].Up, -1);
  EXPECT_EQ(layout.RunsOf(2)[0].Up, -1);
  EXPECT_EQ(layout.RunsOf(0)[0].Up, 0);
  EXPECT_EQ(layout.RunsOf(0)[0].Down, 1);
}

TEST(RegionLayoutTest, JitterAndTheRowsItCanReach) {
  const TBitmap32 map = Map();
  std::array<TWaveParam, 8> params{};
  params[0].Jitter = 3;
  wave::TWaveRecords waves;
  for (size_t k = 0; k < 8; ++k) waves[k] = &params[k];
  TRandom random(5);
  TRegionLayout layout;
  layout.Build(map, 12, 8);
  layout.DrawJitter(waves, random);
  const std::vector<int32_t>& jitter = layout.Jitter(0);
  ASSERT_EQ(jitter.size(), 12u);
  int32_t high = 0, low = 3;
  for (int32_t x = 0; x < 12; ++x) {
    ASSERT_GE(jitter[size_t(x)], 0);
    ASSERT_LT(jitter[size_t(x)], 3);
    high = std::max(high, jitter[size_t(x)]);
    low = std::min(low, jitter[size_t(x)]);
    const int32_t end = layout.JitterRunEnd(0)[x];
    for (int32_t c = x; c < end; ++c) EXPECT_EQ(jitter[size_t(c)], jitter[size_t(x)]);
    if (end < 12) {
      EXPECT_NE(jitter[size_t(end)], jitter[size_t(x)]);
    }
  }
  EXPECT_EQ(layout.JitterMax(0), high);
  EXPECT_EQ(layout.Jitter(1), std::vector<int32_t>(12, 0));
  // Types 0 and 1 write their jitter above the region's rows; the others stay on them.
  EXPECT_EQ(layout.Reach(0, false), (TRect{0, 2, 11, 8}));
  EXPECT_EQ(layout.Reach(0, true), (TRect{0, 2 - high, 11, 8 - low}));
}

}  // namespace
}  // namespace lumi
