// Stepped lines: a line of any length walks only the part that crosses the picture, with the
// pixels of the whole walk.
#include <gtest/gtest.h>

#include <climits>

#include "platform/Drawing.hpp"
#include "platform/Random.hpp"
#include "support/BitmapPixels.hpp"

using lumi::test::Pixels;

namespace lumi {
namespace {

TEST(SteppedLine, ClippedPixelsAreThoseOfTheWholeLine) {
  // Lines in every direction between points of a 300 x 300 picture, each drawn whole there and
  // into a 40 x 30 window of it placed at (130, 140): the window shows the same pixels.
  constexpr int32_t kLeft = 130, kTop = 140, kW = 40, kH = 30;
  TRandom random(12);
  const TColor32 ink = Color32(255, 255, 255, 255), paper = Color32(255, 0, 0, 0);
  for (int n = 0; n < 400; ++n) {
    const int32_t x1 = random.Int(300), y1 = random.Int(300), x2 = random.Int(300), y2 = random.Int(300);
    TBitmap32 whole(300, 300, paper), window(kW, kH, paper);
    DrawSteppedLine(whole, x1, y1, x2, y2, ink);
    DrawSteppedLine(window, x1 - kLeft, y1 - kTop, x2 - kLeft, y2 - kTop, ink);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        ASSERT_EQ(window.Pixel(x, y), whole.Pixel(x + kLeft, y + kTop))
            << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") at " << x << "," << y;
  }
}

TEST(SteppedLine, LinesAcrossTheWholeCoordinateRangeFinish) {
  const TColor32 ink = Color32(255, 255, 255, 255), paper = Color32(255, 0, 0, 0);
  const struct {
    int32_t x1, y1, x2, y2;
    int32_t px, py;  // a pixel of the 8 x 8 picture on the line
  } cases[] = {
      {3, INT32_MIN, 3, INT32_MAX, 3, 5},                   // a column
      {INT32_MAX, 6, INT32_MIN, 6, 2, 6},                   // a row, right to left
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 4, 4},  // the diagonal
      {INT32_MAX, 7 - INT32_MAX, 7 - INT32_MAX, INT32_MAX, 0, 7},  // the other diagonal
  };
  for (const auto& c : cases) {
    TBitmap32 bmp(8, 8, paper);
    DrawSteppedLine(bmp, c.x1, c.y1, c.x2, c.y2, ink);
    EXPECT_EQ(bmp.Pixel(c.px, c.py), ink) << c.x1 << "," << c.y1;
    int inked = 0;
    for (TColor32 p : Pixels(bmp)) inked += p == ink;
    EXPECT_EQ(inked, 8) << c.x1 << "," << c.y1;
  }
}

}  // namespace
}  // namespace lumi
