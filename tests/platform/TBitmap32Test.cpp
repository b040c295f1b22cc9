// A picture over memory owned elsewhere (a window's rows, further apart than the picture is wide)
// draws as a picture of its own does, and never beyond its width.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Drawing.hpp"
#include "platform/TBitmap32.hpp"

namespace lumi {
namespace {

TEST(TBitmap32View, DrawsLikeAPictureOfItsOwnAndLeavesTheRestOfTheRowsAlone) {
  constexpr int32_t kW = 30, kH = 20, kPitch = 37;
  constexpr TColor32 kGuard = 0xDEADBEEF;
  std::vector<TColor32> memory(size_t(kPitch) * kH, kGuard);
  TBitmap32 view = TBitmap32::ViewOf(memory.data(), kW, kH, kPitch), own(kW, kH);
  ASSERT_TRUE(view.IsView());
  EXPECT_EQ(view.RowPitch(), kPitch);
  EXPECT_EQ(view.Row(2), memory.data() + 2 * kPitch);

  TBitmap32 picture(12, 9);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 12; ++x) picture.Pixel(x, y) = Color32(255, uint8_t(20 * x), uint8_t(25 * y), 7);
  std::vector<TBlendOp> blends;
  RecordSteppedLine(kW, kH, 0, 19, 29, 0, Color32(128, 255, 255, 255), blends);
  for (TBitmap32* b : {&view, &own}) {
    b->Clear(Color32(255, 1, 2, 3));
    CopyRect(*b, 20, 14, picture, 0, 0, 12, 9);  // clipped at the right and the bottom
    ReplayBlends(*b, blends);
    b->Pixel(0, 0) = 0xFF00FF00;
  }
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kPitch; ++x)
      if (x < kW) {
        ASSERT_EQ(view.Pixel(x, y), own.Pixel(x, y)) << x << "," << y;
      } else {
        ASSERT_EQ(memory[size_t(y) * kPitch + size_t(x)], kGuard) << x << "," << y;
      }

  // A copy of a view owns its pixels; SetSize makes a view own pixels again.
  TBitmap32 copy;
  copy.Assign(view);
  EXPECT_FALSE(copy.IsView());
  EXPECT_EQ(copy.RowPitch(), kW);
  EXPECT_TRUE(copy.SamePixels(view));
  EXPECT_EQ(copy.Pixel(29, 19), own.Pixel(29, 19));
  view.SetSize(4, 4, 9);
  EXPECT_FALSE(view.IsView());
  EXPECT_EQ(view.Pixel(3, 3), 9u);
  EXPECT_EQ(memory[0], 0xFF00FF00u);

  // No memory, or rows closer than the width: an empty picture.
  EXPECT_TRUE(TBitmap32::ViewOf(nullptr, kW, kH, kPitch).Empty());
  EXPECT_TRUE(TBitmap32::ViewOf(memory.data(), kW, kH, kW - 1).Empty());
  EXPECT_FALSE(TBitmap32::ViewOf(memory.data(), kW, kH, kW - 1).IsView());
}

}  // namespace
}  // namespace lumi
