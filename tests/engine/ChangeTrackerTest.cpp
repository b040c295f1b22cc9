// What the window is told to copy: the whole picture after a start, a switch of the output picture
// or untracked drawing; otherwise the overlays of this frame and the last in tiles of 16 x 8 merged
// down the picture, then the water's rectangles as they are.
#include "engine/ChangeTracker.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace lumi {
namespace {

std::vector<TRect> Changed(const TChangeTracker& t) { return {t.Changed().begin(), t.Changed().end()}; }

TEST(ChangeTrackerTest, WholePictureUntilAFrameEndsAndWheneverTheOutputIsStale) {
  TChangeTracker t;
  const TBitmap32 composite(200, 100), waveLayer(200, 100);
  t.Reset(200, 100);
  const std::vector<TRect> whole{TRect{0, 0, 200, 100}};
  EXPECT_EQ(Changed(t), whole);
  EXPECT_FALSE(t.CompositeCurrent());

  t.BeginOverlays(true);
  t.EndFrame(false, true, &composite, {});
  EXPECT_EQ(Changed(t), whole);  // the first frame after a start
  EXPECT_TRUE(t.CompositeCurrent());

  t.BeginOverlays(true);
  t.EndFrame(false, true, &composite, {});
  EXPECT_TRUE(Changed(t).empty());  // nothing drawn, nothing moved

  t.BeginOverlays(false);
  t.EndFrame(false, false, &waveLayer, {});
  EXPECT_EQ(Changed(t), whole);  // another picture is shown
  EXPECT_FALSE(t.CompositeCurrent());

  t.BeginOverlays(true);
  t.MarkUntracked();
  t.EndFrame(false, true, &composite, {});
  EXPECT_EQ(Changed(t), whole);  // drawn where no rectangle says
  EXPECT_FALSE(t.CompositeCurrent());
}

TEST(ChangeTrackerTest, OverlaysOfTwoFramesInMergedTilesAndTheWaterAsItIs) {
  TChangeTracker t;
  const TBitmap32 composite(200, 100);
  t.Reset(200, 100);
  t.BeginOverlays(true);
  t.EndFrame(false, true, &composite, {});

  t.BeginOverlays(true);
  t.MarkDirty(TRect{-5, -5, 10, 10});    // clipped to the picture
  t.MarkDirty(TRect{300, 0, 400, 50});   // outside: dropped
  t.EndFrame(false, true, &composite, {});
  ASSERT_EQ(t.Dirty().size(), 1u);
  EXPECT_EQ(t.Dirty()[0], (TRect{0, 0, 10, 10}));
  EXPECT_EQ(Changed(t), (std::vector<TRect>{TRect{0, 0, 16, 16}}));

  // The flake moved on: where it was and where it is now in tiles, then the water's bands as they
  // are, clipped to the picture.
  t.BeginOverlays(true);
  t.MarkDirty(TRect{100, 40, 104, 44});
  const TRect water[] = {TRect{40, 70, 90, 73}, TRect{190, 90, 230, 120}};
  t.EndFrame(false, true, &composite, water);
  EXPECT_EQ(Changed(t), (std::vector<TRect>{TRect{0, 0, 16, 16}, TRect{96, 40, 112, 48}, TRect{40, 70, 90, 73},
                                            TRect{190, 90, 200, 100}}));

  // Without the Composite the overlays of the frame before do not count.
  t.BeginOverlays(false);
  t.MarkDirty(TRect{150, 0, 160, 10});
  t.EndFrame(false, false, &composite, water);
  EXPECT_EQ(Changed(t), (std::vector<TRect>{TRect{40, 70, 90, 73}, TRect{190, 90, 200, 100}}));
}

}  // namespace
}  // namespace lumi
