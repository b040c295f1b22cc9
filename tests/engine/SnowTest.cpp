#include "engine/uSnow.hpp"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "platform/Random.hpp"

namespace lumi {
namespace {

TEST(SnowTest, CountIsCappedAtOneThousand) {
  TSnow snow;
  EXPECT_EQ(snow.FallSpeed, 2);
  for (auto [n, expected] : std::vector<std::pair<int32_t, int32_t>>{{5000, 1000}, {1000, 1000}, {999, 999},
                                                                     {0, 0}, {-3, 0}}) {
    snow.SetCount(n);
    EXPECT_EQ(snow.Count, expected) << n;
  }
}

// Each flake size drawn on black: a pixel's channels show the alpha it was blended with.
struct FlakeCase {
  int32_t Size;
  int32_t Opacity;
  std::map<std::pair<int, int>, uint32_t> Alphas;
  bool Complete = true;  // every other pixel stays black
};

TEST(SnowTest, FlakePatternsAndAlphas) {
  const std::vector<FlakeCase> cases = {
      {2, 9, {{{0, 0}, 144}, {{1, 0}, 54}, {{0, 1}, 54}}},
      {3, 9, {{{0, 0}, 180}, {{-1, 0}, 144}, {{0, -1}, 144}, {{1, 0}, 144}, {{0, 1}, 144},
              {{-1, -1}, 54}, {{-1, 1}, 54}, {{1, -1}, 54}, {{1, 1}, 54}}},
      {4, 9, {{{0, 0}, 216}, {{-1, 0}, 216}, {{-1, 1}, 216}, {{0, -1}, 216}, {{0, 1}, 216}, {{0, 2}, 216},
              {{1, -1}, 216}, {{1, 0}, 216}, {{1, 1}, 216}, {{1, 2}, 216}, {{2, 0}, 216}, {{2, 1}, 216}}},
      {2, 10, {{{0, 0}, 160}, {{1, 0}, 60}, {{0, 1}, 60}}},
      {3, 10, {{{0, 0}, 200}, {{1, 0}, 160}, {{1, 1}, 60}}, false},
      {4, 10, {{{0, 0}, 240}}, false},
      {3, 0, {}},
  };
  for (const FlakeCase& c : cases) {
    TBitmap32 bmp(8, 8, 0xFF000000u);
    TSnow snow;
    snow.Bitmap = &bmp;
    snow.Opacity = c.Opacity;
    snow.DrawFlake(3, 3, c.Size);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const auto it = c.Alphas.find({x - 3, y - 3});
        const TColor32 px = bmp.Pixel(x, y);
        if (it != c.Alphas.end()) {
          EXPECT_EQ(px, 0xFF000000u | it->second * 0x010101u) << "size " << c.Size << " at " << x - 3 << "," << y - 3;
        } else if (c.Complete) {
          EXPECT_EQ(px, 0xFF000000u) << "size " << c.Size << " at " << x - 3 << "," << y - 3;
        }
      }
  }
}

TEST(SnowTest, FlakeAtTheBorderIsClipped) {
  TBitmap32 bmp(4, 4, 0xFF000000u);
  TSnow snow;
  snow.Bitmap = &bmp;
  snow.Opacity = 10;
  snow.DrawFlake(0, 3, 4);  // most of the block lies outside
  EXPECT_EQ(bmp.Pixel(0, 3), 0xFFF0F0F0u);
  EXPECT_EQ(bmp.Pixel(1, 3), 0xFFF0F0F0u);
  EXPECT_EQ(bmp.Pixel(1, 2), 0xFFF0F0F0u);
  EXPECT_EQ(bmp.Pixel(0, 2), 0xFFF0F0F0u);
  EXPECT_EQ(bmp.Pixel(2, 3), 0xFFF0F0F0u);
}

TEST(SnowTest, InitializePlacesFlakesInsideThePicture) {
  TRandom random(3);
  TBitmap32 bmp(50, 40);
  TSnow snow;
  snow.Bitmap = &bmp;
  snow.Random = &random;
  snow.SetCount(300);
  snow.Initialize();
  ASSERT_EQ(snow.Flakes.size(), 300u);
  for (const TSnowFlake& f : snow.Flakes) {
    EXPECT_GE(f.X, 0);
    EXPECT_LT(f.X, 50);
    EXPECT_GE(f.Y, 0);
    EXPECT_LT(f.Y, 40);
    EXPECT_TRUE(f.Drift == -1 || f.Drift == 0 || f.Drift == 1);
    EXPECT_TRUE(f.Size >= 2 && f.Size <= 4);
  }
}

TEST(SnowTest, FallsBySizeTimesStepAndReentersAbove) {
  TRandom random(11);
  TBitmap32 bmp(100, 100);
  TSnow snow;
  snow.Bitmap = &bmp;
  snow.Random = &random;
  snow.Opacity = 9;
  snow.Speed = 100;
  snow.FallSpeed = 10;  // 100 %
  snow.Flakes = {TSnowFlake{50, 10, 3, 0}, TSnowFlake{20, 98.5, 4, 0}};
  snow.Elapsed = 70;  // step 1
  snow.Animate();
  // The size may change at random by one; the move used the size from before.
  EXPECT_DOUBLE_EQ(snow.Flakes[0].Y, 13);
  EXPECT_DOUBLE_EQ(snow.Flakes[0].X, 50);
  EXPECT_LE(snow.Flakes[1].Y, 0);
  EXPECT_GT(snow.Flakes[1].Y, -100);
  EXPECT_DOUBLE_EQ(snow.Flakes[1].X, 20);

  snow.Elapsed = 0;  // nothing moves
  const double y = snow.Flakes[0].Y;
  snow.Animate();
  EXPECT_DOUBLE_EQ(snow.Flakes[0].Y, y);
}

TEST(SnowTest, FlakeLeavingOneSideComesBackOnTheOther) {
  TRandom random(5);
  TBitmap32 bmp(100, 100);
  TSnow snow;
  snow.Bitmap = &bmp;
  snow.Random = &random;
  snow.Speed = 100;
  snow.FallSpeed = 10;
  snow.Elapsed = 70;
  for (int i = 0; i < 20; ++i) {
    snow.Flakes = {TSnowFlake{0.5, 10, 2, -1}, TSnowFlake{99.5, 10, 2, 1}};
    snow.Animate();
    EXPECT_GE(snow.Flakes[0].X, 100);  // left on the left, back beyond the right edge
    EXPECT_LT(snow.Flakes[0].X, 150);
    EXPECT_LE(snow.Flakes[1].X, 0);  // left on the right, back beyond the left edge
    EXPECT_GT(snow.Flakes[1].X, -50);
  }
  // On its way in from the right a flake keeps drifting in rather than being sent back.
  snow.Flakes = {TSnowFlake{120, 10, 2, -1}};
  snow.Animate();
  EXPECT_DOUBLE_EQ(snow.Flakes[0].X, 119);
}

}  // namespace
}  // namespace lumi
