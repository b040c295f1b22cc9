#include "engine/uRain.hpp"

#include <gtest/gtest.h>

#include "platform/Random.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

// Channel value of grey g blended over black with alpha a.
uint32_t OverBlack(uint32_t g, uint32_t a) { return 0xFF000000u | (g * a / 255) * 0x010101u; }

struct StreakCase {
  int32_t Size;
  int32_t Opacity;
  uint32_t Grey, Tail, Head;
};

TEST(RainTest, VerticalStreakAlphasBySizeAndOpacity) {
  const StreakCase cases[] = {
      {2, 6, 218, 54, 117}, {3, 6, 227, 66, 129}, {4, 6, 255, 78, 141},
      {2, 5, 218, 45, 98},  {3, 5, 227, 55, 108}, {4, 5, 255, 65, 118},  // head halves go to even
  };
  for (const StreakCase& c : cases) {
    TBitmap32 bmp(10, 40, 0xFF000000u);
    TRain rain;
    rain.Bitmap = &bmp;
    rain.Angle = 180 - 90;
    rain.DropLength = 10;
    rain.Opacity = c.Opacity;
    rain.Drops = {TRainDrop{5, 4, c.Size, 4}};
    rain.DrawDrops();
    // Size x 4 pixels tall: ye = 4 + 4 * Size, split at three quarters, lower end not drawn.
    const int32_t ye = 4 + 4 * c.Size, ym = 4 + 3 * c.Size;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        TColor32 expected = 0xFF000000u;
        if (x == 5 && y >= 4 && y < ym) expected = OverBlack(c.Grey, c.Tail);
        if (x == 5 && y >= ym && y < ye) expected = OverBlack(c.Grey, c.Head);
        ASSERT_EQ(bmp.Pixel(x, y), expected) << "size " << c.Size << " opacity " << c.Opacity << " at " << x << ","
                                             << y;
      }
  }
}

TEST(RainTest, AngleNinetyFallsStraightDown) {
  TRandom random(9);
  TBitmap32 bmp(50, 200, 0xFF000000u);
  TRain rain;
  rain.Bitmap = &bmp;
  rain.Random = &random;
  rain.Angle = 180 - 90;
  rain.Speed = 100;
  rain.FallSpeed = 10;
  rain.Elapsed = 50;  // step 1: a drop falls 3 x Size pixels
  rain.Opacity = 6;
  rain.Drops = {TRainDrop{10, 20, 2, 1}, TRainDrop{30, 199, 4, 2}};
  rain.Animate();
  EXPECT_DOUBLE_EQ(rain.Drops[0].X, 10);
  EXPECT_DOUBLE_EQ(rain.Drops[0].Y, 26);
  EXPECT_DOUBLE_EQ(rain.Drops[1].X, 30);  // passed the bottom: back above, same column
  EXPECT_LE(rain.Drops[1].Y, 0);
  EXPECT_GT(rain.Drops[1].Y, -100);
}

TEST(RainTest, SlantedDropsMoveSidewaysAndReenterOnTheOtherSide) {
  TRandom random(13);
  TBitmap32 bmp(100, 400);
  TRain rain;
  rain.Bitmap = &bmp;
  rain.Random = &random;
  rain.Angle = 180 - 60;  // cos 120 = -0.5: half a pixel left per pixel of fall
  rain.Speed = 100;
  rain.FallSpeed = 10;
  rain.Elapsed = 50;
  rain.Drops = {TRainDrop{50, 10, 2, 1}, TRainDrop{-18, 10, 4, 1}};
  rain.Animate();
  EXPECT_NEAR(rain.Drops[0].X, 47, 1e-9);
  EXPECT_GE(rain.Drops[1].X, 100);  // fell past the left margin: comes back on the right
  EXPECT_LT(rain.Drops[1].X, 200);

  rain.Angle = 180 - 120;  // drifting right
  rain.Drops = {TRainDrop{119, 10, 4, 1}};
  rain.Animate();
  EXPECT_LE(rain.Drops[0].X, 0);
  EXPECT_GT(rain.Drops[0].X, -100);
}

TEST(RainTest, DropLengthTwentyDoublesTheStreak) {
  TBitmap32 bmp(10, 60, 0xFF000000u);
  TRain rain;
  rain.Bitmap = &bmp;
  rain.Angle = 90;
  rain.DropLength = 20;
  rain.Opacity = 10;
  rain.Drops = {TRainDrop{5, 0, 3, 2}};
  rain.DrawDrops();
  int drawn = 0;
  for (int32_t y = 0; y < 60; ++y) drawn += bmp.Pixel(5, y) != 0xFF000000u;
  EXPECT_EQ(drawn, 12);  // 3 x 2 x 20 / 10
}

TEST(RainTest, CountCapAndZeroOpacity) {
  TRain rain;
  rain.SetCount(1001);
  EXPECT_EQ(rain.Count, 1000);
  TBitmap32 bmp(20, 20, 0xFF102030u);
  TRandom random;
  rain.Bitmap = &bmp;
  rain.Random = &random;
  rain.SetCount(50);
  rain.Initialize();
  rain.Opacity = 0;
  rain.DrawDrops();
  for (TColor32 p : Pixels(bmp)) ASSERT_EQ(p, 0xFF102030u);
}

}  // namespace
}  // namespace lumi
