/*
 * Checks how the canvas maps picture pixels to view pixels and paints the result. Each test sets
 * the viewport before showing a picture, as the first zoom and origin depend on both sizes. The
 * last test hands such a view to the composer, where the view's origin decides which output column
 * a photo or map pixel lands in.
 */
#include <gtest/gtest.h>

#include "scene/uFileIO.hpp"
#include "studio/CanvasView.hpp"

namespace lumi {
namespace {

TEST(CanvasView, NewPictureIsActualSizeWhenItFitsElseFittedAndCentred) {
  struct TCase {
    int32_t PicW, PicH, ViewW, ViewH;
    double Zoom;
    // Where the picture's top-left lands in the view: 1600 x 600 at 0.5 is 800 x 300, which leaves
    // (600 - 300) / 2 = 150 above it.
    int32_t OriginX, OriginY;
  } cases[] = {
      {200, 100, 800, 600, 1.0, 300, 250},     // fits: 100 %, centred
      {800, 600, 800, 600, 1.0, 0, 0},         // exactly fits
      {1600, 600, 800, 600, 0.5, 0, 150},      // too wide: fitted by width
      {400, 1200, 800, 600, 0.5, 300, 0},      // too tall: fitted by height
  };
  for (const auto& c : cases) {
    TCanvasView v;
    v.SetViewport(c.ViewW, c.ViewH);
    v.ShowPicture(c.PicW, c.PicH);
    EXPECT_DOUBLE_EQ(v.Zoom(), c.Zoom) << c.PicW << "x" << c.PicH;
    EXPECT_EQ(v.OriginX(), c.OriginX) << c.PicW << "x" << c.PicH;
    EXPECT_EQ(v.OriginY(), c.OriginY) << c.PicW << "x" << c.PicH;
  }
}

TEST(CanvasView, ZoomKeepsThePointUnderTheMouseAndPanStopsAtTheEdges) {
  TCanvasView v;
  v.SetViewport(400, 300);
  v.ShowPicture(1000, 1000);  // fitted at 0.3
  v.ActualSize();
  const TPicturePoint before = v.ToPicture(100, 80);
  v.ZoomAt(2, 100, 80);
  EXPECT_DOUBLE_EQ(v.Zoom(), 1.25 * 1.25);
  const TPicturePoint after = v.ToPicture(100, 80);
  EXPECT_NEAR(after.X, before.X, 1);
  EXPECT_NEAR(after.Y, before.Y, 1);

  // The deltas move the view over the picture: a huge negative pan stops with both top-left
  // corners together, a huge positive one with pixel 999 in the view's last column and row.
  v.Pan(-100000, -100000);
  EXPECT_EQ(v.OriginX(), 0);
  EXPECT_EQ(v.OriginY(), 0);
  v.Pan(100000, 100000);
  EXPECT_EQ(v.ToPicture(399, 299).X, 999);
  EXPECT_EQ(v.ToPicture(399, 299).Y, 999);

  v.ZoomAt(-1000, 0, 0);
  EXPECT_DOUBLE_EQ(v.Zoom(), TCanvasView::kMinZoom);
  v.Fit();
  EXPECT_DOUBLE_EQ(v.Zoom(), 0.3);
}

TEST(CanvasView, ComposeTintsRegionPixelsHalfAndOnlyWithTheOverlay) {
  TBitmap32 photo(4, 2, 0xFF000000u), map(4, 2, 0);
  photo.Pixel(1, 0) = 0xFFFFFFFFu;
  map.Pixel(1, 0) = ColourOfRegionIndex(1);
  map.Pixel(2, 1) = ColourOfRegionIndex(3);
  TCanvasView v;
  v.SetViewport(8, 2);
  v.ShowPicture(4, 2);  // 100 %, two grey columns either side
  TBitmap32 out;
  ComposeCanvas(photo, map, true, v, out);
  ASSERT_EQ(out.Width(), 8);
  const TColor32 ground = out.Pixel(0, 0);
  EXPECT_EQ(out.Pixel(1, 1), ground);
  EXPECT_NE(ground, 0xFF000000u);
  const auto half = [](TColor32 a, TColor32 b) {
    TColor32 r = 0xFF000000u;
    // Each channel is halved before the sum, so odd values lose their remainder: 255 and 255 give
    // 254.
    for (int s = 0; s < 24; s += 8) r |= (((a >> s) & 0xFF) / 2 + ((b >> s) & 0xFF) / 2) << s;
    return r;
  };
  EXPECT_EQ(out.Pixel(3, 0), half(0xFFFFFFFFu, ColourOfRegionIndex(1)));
  EXPECT_EQ(out.Pixel(4, 1), half(0xFF000000u, ColourOfRegionIndex(3)));
  EXPECT_EQ(out.Pixel(2, 0), 0xFF000000u);  // no region: the photo as it is

  ComposeCanvas(photo, map, false, v, out);
  EXPECT_EQ(out.Pixel(3, 0), 0xFFFFFFFFu);
  EXPECT_EQ(out.Pixel(4, 1), 0xFF000000u);
}

}  // namespace
}  // namespace lumi
