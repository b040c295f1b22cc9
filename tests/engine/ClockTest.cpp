#include "engine/uClock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ThickLine.hpp"
#include "platform/Clock.hpp"
#include "platform/Drawing.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

TEST(ClockTest, StartsAtOneHundredPixels) {
  TClock clock;
  EXPECT_EQ(clock.ClockWidth, 100);
  EXPECT_EQ(clock.Bitmap.Width(), 100);
  EXPECT_EQ(clock.Alpha, 0);
  EXPECT_EQ(clock.Color, 0);
}

TEST(ClockTest, TickMarksOfAClock128PixelsWide) {
  // Ring radius 54, minor marks 54 -> 51, major marks 54 -> 46.
  TClock clock;
  clock.SetSize(128, 128);
  struct Mark {
    int I;
    TClockPoint Outer, Inner;
  };
  const Mark marks[] = {
      {60, {64, 10}, {64, 18}},  {15, {118, 64}, {110, 64}}, {30, {64, 118}, {64, 110}},
      {45, {10, 64}, {18, 64}},  {1, {70, 10}, {69, 13}},    {59, {58, 10}, {59, 13}},
  };
  for (const Mark& m : marks) {
    EXPECT_EQ(clock.OuterPoints[size_t(m.I - 1)], m.Outer) << m.I;
    EXPECT_EQ(clock.InnerPoints[size_t(m.I - 1)], m.Inner) << m.I;
  }
}

TEST(ClockTest, PositionByCorner) {
  TClock clock;
  const std::pair<uint8_t, TClockPoint> corners[] = {
      {0, {10, 10}}, {1, {690, 10}}, {2, {10, 490}}, {3, {690, 490}}};
  for (auto [corner, at] : corners) {
    clock.Corner = corner;
    ASSERT_TRUE(clock.GetPosition(800, 600).has_value());
    EXPECT_EQ(*clock.GetPosition(800, 600), at) << int(corner);
  }
  clock.Corner = 4;
  EXPECT_FALSE(clock.GetPosition(800, 600).has_value());
}

TEST(ClockTest, HandsReadTheTwelveHourClock) {
  TClock clock;
  clock.SetSize(128, 128);
  // Hands 51, 51 and 32 pixels long from (64, 64).
  const TClockHands noon = clock.HandTips(TTimeOfDay{12, 0, 0});
  EXPECT_EQ(noon.Second, (TClockPoint{64, 13}));
  EXPECT_EQ(noon.Minute, (TClockPoint{64, 13}));
  EXPECT_EQ(noon.Hour, (TClockPoint{64, 32}));
  EXPECT_DOUBLE_EQ(noon.HourAngle, 360);
  EXPECT_DOUBLE_EQ(clock.HandTips(TTimeOfDay{0, 0, 0}).HourAngle, 360);  // midnight reads 12 too

  const TClockHands half = clock.HandTips(TTimeOfDay{15, 30, 45});
  EXPECT_DOUBLE_EQ(half.HourAngle, 105);
  EXPECT_EQ(half.Hour, (TClockPoint{64 + 31, 64 + 8}));
  EXPECT_EQ(half.Minute, (TClockPoint{64, 115}));
  EXPECT_EQ(half.Second, (TClockPoint{13, 64}));
}

TEST(ClockTest, RenderDrawsHandsOverTheCapturedBackground) {
  TBitmap32 frame(300, 300, 0xFF000000u);
  TClock clock;
  clock.SetSize(128, 128);
  clock.Color = 0xFFFFFF;
  clock.Alpha = 180;
  clock.CaptureBackground(frame, 10, 10);
  const TBitmap32& face = clock.Render(TTimeOfDay{12, 0, 0});
  // All hands point up: the column above the cap is lit, the one below it (towards six) is not
  // apart from the ring's mark at 30.
  for (int32_t y = 20; y < 58; ++y) EXPECT_GT(face.Pixel(64, y) & 0xFF, 100u) << y;
  for (int32_t y = 72; y < 105; ++y) EXPECT_EQ(face.Pixel(64, y) & 0xFFFFFF, 0u) << y;
  // The cap: grey outline, white inside.
  EXPECT_EQ(face.Pixel(60, 64), 0xFF707070u);
  EXPECT_EQ(face.Pixel(62, 64) & 0xFFFFFF, 0xFFFFFFu);
  // A minor mark: one pixel wide, face colour over black at alpha 180.
  EXPECT_EQ(face.Pixel(70, 10) & 0xFF, 180u * 255 / 255);
}

TEST(ClockTest, ThickLineGetsItsWidthFromTheShapeWithArea) {
  TBitmap32 bmp(20, 20, 0xFF000000u);
  test::DrawThickLine(bmp, 5, 10, 15, 10, 0xFFFFFFFFu, 1);  // horizontal: the up-and-down shape
  for (int32_t x = 5; x < 15; ++x) {
    EXPECT_EQ(bmp.Pixel(x, 9), 0xFFFFFFFFu) << x;
    EXPECT_EQ(bmp.Pixel(x, 10), 0xFFFFFFFFu) << x;
    EXPECT_EQ(bmp.Pixel(x, 8), 0xFF000000u) << x;
    EXPECT_EQ(bmp.Pixel(x, 11), 0xFF000000u) << x;
  }
  TBitmap32 slant(20, 20, 0xFF000000u);
  test::DrawThickLine(slant, 2, 2, 16, 16, 0x80FFFFFFu, 1);
  // The two shapes overlap along the middle, where the colour is blended twice.
  EXPECT_GT(slant.Pixel(8, 8) & 0xFF, 0x80u);
  EXPECT_EQ(slant.Pixel(16, 2), 0xFF000000u);
}

// The face is drawn from recorded blends; it must be the marks drawn one by one, over any
// background, after a change of colour or size as well.
TEST(ClockTest, FaceMatchesTheMarksDrawnOneByOne) {
  TClock clock;
  auto expectFace = [&](uint32_t seed, TColor32 face) {
    TBitmap32 background(clock.ClockWidth, clock.ClockHeight);
    background.ForEachPixel([&](TColor32& p) { p = 0xFF000000u | ((seed = seed * 1103515245u + 12345u) >> 8); });
    TBitmap32 expected;
    expected.Assign(background);
    const TColor32 shadow = 0x64000000u;
    for (size_t i = 0; i < 60; ++i) {
      const TClockPoint o = clock.OuterPoints[i], n = clock.InnerPoints[i];
      if ((i + 1) % 5 == 0) {
        test::DrawThickLine(expected, o.X + 1, o.Y + 1, n.X + 1, n.Y + 1, shadow, 1);
        test::DrawThickLine(expected, o.X, o.Y, n.X, n.Y, face, 1);
      } else {
        DrawSteppedLine(expected, o.X + 1, o.Y + 1, n.X + 1, n.Y + 1, shadow);
        DrawSteppedLine(expected, o.X, o.Y, n.X, n.Y, face);
      }
    }
    clock.Bitmap.Assign(background);
    clock.DrawFace();
    EXPECT_EQ(Pixels(clock.Bitmap), Pixels(expected)) << seed;
    EXPECT_NE(Pixels(clock.Bitmap), Pixels(background));
  };
  clock.Color = 0xFFE0C0;
  clock.Alpha = 180;
  expectFace(1, 0xB4FFE0C0u);
  expectFace(2, 0xB4FFE0C0u);
  clock.Alpha = 90;
  expectFace(3, 0x5AFFE0C0u);
  clock.SetSize(150, 150);
  expectFace(4, 0x5AFFE0C0u);
}

// The blend under the face, hands and flakes against its rule, for every pair of channel values
// and every alpha; the picture's own alpha byte stays.
// The hands are replayed from recorded blends too; they must be the lines drawn one by one, over
// a changing background, and follow the time, the colour and the size.
TEST(ClockTest, HandsMatchTheLinesDrawnOneByOne) {
  TSimulatedClock sim(0, TTimeOfDay{10, 8, 30});
  TClock clock;
  uint32_t seed = 5;
  auto expectHands = [&](TColor32 face) {
    TBitmap32 background(clock.ClockWidth, clock.ClockHeight);
    background.ForEachPixel([&](TColor32& p) { p = 0xFF000000u | ((seed = seed * 1103515245u + 12345u) >> 8); });
    const TClockHands tips = clock.HandTips(sim.LocalTime());
    const int32_t cx = clock.ClockWidth / 2, cy = clock.ClockHeight / 2;
    TBitmap32 expected;
    expected.Assign(background);
    test::DrawThickLine(expected, cx + 1, cy + 1, tips.Minute.X + 1, tips.Minute.Y + 1, 0x50000000u, 1);
    test::DrawThickLine(expected, cx, cy, tips.Minute.X, tips.Minute.Y, face, 1);
    test::DrawThickLine(expected, cx + 1, cy + 1, tips.Hour.X + 1, tips.Hour.Y + 1, 0x64000000u, 1);
    test::DrawThickLine(expected, cx, cy, tips.Hour.X, tips.Hour.Y, face, 1);
    DrawSteppedLine(expected, cx + 1, cy + 1, tips.Second.X + 1, tips.Second.Y + 1, 0x50000000u);
    DrawSteppedLine(expected, cx, cy, tips.Second.X, tips.Second.Y, face);
    clock.Bitmap.Assign(background);
    clock.DrawHands(sim.LocalTime());
    // The centre cap is drawn last, opaque: compare outside its box.
    for (int32_t y = 0; y < clock.ClockHeight; ++y)
      for (int32_t x = 0; x < clock.ClockWidth; ++x)
        if (std::abs(x - cx) > 4 || std::abs(y - cy) > 4) {
          ASSERT_EQ(clock.Bitmap.Pixel(x, y), expected.Pixel(x, y)) << seed << ": " << x << "," << y;
        }
  };
  clock.Color = 0xFFE0C0;
  clock.Alpha = 180;
  expectHands(0xB4FFE0C0u);
  expectHands(0xB4FFE0C0u);  // the same time over another background
  sim.Advance(1000);
  expectHands(0xB4FFE0C0u);  // the second hand moved
  sim.Advance(59000);
  expectHands(0xB4FFE0C0u);  // and the minute hand
  clock.Alpha = 90;
  expectHands(0x5AFFE0C0u);
  clock.SetSize(150, 150);
  expectHands(0x5AFFE0C0u);
}

TEST(ClockTest, BlendIsTheWeightedMeanRoundedDown) {
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t f = 0; f < 256; ++f)
      for (uint32_t b = 0; b < 256; ++b) {
        const TColor32 F = 0x12000000u | (f << 16) | (((f * 7) & 0xFF) << 8) | (255 - f);
        const TColor32 B = 0x34000000u | (((b * 3) & 0xFF) << 16) | (b << 8) | (b ^ 0x5A);
        auto mean = [&](int shift) {
          const uint32_t x = (F >> shift) & 0xFF, y = (B >> shift) & 0xFF;
          return ((x * a + y * (255 - a)) / 255) << shift;
        };
        ASSERT_EQ(BlendColor(F, B, a), 0x34000000u | mean(16) | mean(8) | mean(0)) << a << " " << f << " " << b;
      }
}

}  // namespace
}  // namespace lumi
