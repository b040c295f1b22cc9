/*
 * Keeps the zoom and scroll of a picture in a viewport and paints the visible part with optional
 * region tints. Zoom changes go through SetZoom, which limits the scale, and the scroll position
 * is then either clamped or reset to zero. OriginX and OriginY turn that state into a position,
 * ToPicture inverts it, and ComposeCanvas relies on ToPicture alone, so painting and hit testing
 * agree.
 */
#include "studio/CanvasView.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/uFileIO.hpp"

namespace lumi {

namespace {
constexpr TColor32 kGround = 0xFF5A5A5Au;

// The mask keeps a channel's low bit from shifting into the channel below; two halves reach at
// most 0xFE, so no carry occurs. White and black give 0xFF7F7F7F.
TColor32 HalfWay(TColor32 a, TColor32 b) {
  // Per channel average: the low bit of each channel is dropped before the halves are added.
  return 0xFF000000u | (((a & 0xFEFEFEu) >> 1) + ((b & 0xFEFEFEu) >> 1));
}
}  // namespace

// At least one pixel remains: 10 pixels at 0.02 would round to 0.
int32_t TCanvasView::ScaledWidth() const { return std::max(1, int32_t(std::lround(PicW * Scale))); }
int32_t TCanvasView::ScaledHeight() const { return std::max(1, int32_t(std::lround(PicH * Scale))); }

void TCanvasView::ShowPicture(int32_t pictureWidth, int32_t pictureHeight) {
  // Sizes are kept at 1 or more because Fit divides by them.
  PicW = std::max(1, pictureWidth);
  PicH = std::max(1, pictureHeight);
  ScrollX = ScrollY = 0;
  if (PicW <= ViewW && PicH <= ViewH)
    ActualSize();
  else
    Fit();
}

void TCanvasView::SetViewport(int32_t width, int32_t height) {
  ViewW = std::max(1, width);
  ViewH = std::max(1, height);
  ClampScroll();
}

void TCanvasView::Fit() {
  // The smaller ratio lets both sides fit: 2000 x 1000 in 500 x 500 gives 0.25, shown as 500 x
  // 250.
  SetZoom(std::min(double(ViewW) / PicW, double(ViewH) / PicH));
  ScrollX = ScrollY = 0;
}

void TCanvasView::ActualSize() {
  // The picture point at the viewport's centre is taken with the old scale, so this must precede
  // SetZoom. With ViewW 400, Scale 0.5 and ScrollX 100 it is 600, and the new ScrollX is 400.
  const double cx = (ScrollX + ViewW / 2.0) / Scale, cy = (ScrollY + ViewH / 2.0) / Scale;
  SetZoom(1.0);
  ScrollX = cx - ViewW / 2.0;
  ScrollY = cy - ViewH / 2.0;
  ClampScroll();
}

void TCanvasView::ZoomAt(int32_t notches, int32_t anchorX, int32_t anchorY) {
  // This needs the old scale and origin. From scale 1 and scroll 0, one notch at anchor 100 gives
  // a scroll of 125 - 100 = 25, and (100 + 25) / 1.25 is 100 again.
  const double px = (anchorX - OriginX()) / Scale, py = (anchorY - OriginY()) / Scale;
  SetZoom(Scale * std::pow(kZoomStep, notches));
  // Put the picture point back under the anchor, as far as the bounds allow.
  ScrollX = px * Scale - anchorX;
  ScrollY = py * Scale - anchorY;
  ClampScroll();
}

void TCanvasView::Pan(int32_t dx, int32_t dy) {
  ScrollX += dx;
  ScrollY += dy;
  ClampScroll();
}

void TCanvasView::SetZoom(double zoom) { Scale = std::clamp(zoom, kMinZoom, kMaxZoom); }

void TCanvasView::ClampScroll() {
  // The upper bound is 0 when the picture fits, so scrolling has no effect on a centred axis.
  ScrollX = std::clamp(ScrollX, 0.0, double(std::max(0, ScaledWidth() - ViewW)));
  ScrollY = std::clamp(ScrollY, 0.0, double(std::max(0, ScaledHeight() - ViewH)));
}

int32_t TCanvasView::OriginX() const {
  return ScaledWidth() <= ViewW ? (ViewW - ScaledWidth()) / 2 : -int32_t(std::lround(ScrollX));
}

int32_t TCanvasView::OriginY() const {
  return ScaledHeight() <= ViewH ? (ViewH - ScaledHeight()) / 2 : -int32_t(std::lround(ScrollY));
}

TPicturePoint TCanvasView::ToPicture(int32_t x, int32_t y) const {
  // Floor, not truncation, keeps points just left of or above the picture outside it: -0.5 becomes
  // -1 instead of pixel 0.
  return {int32_t(std::floor((x - OriginX()) / Scale)), int32_t(std::floor((y - OriginY()) / Scale))};
}

void ComposeCanvas(const TBitmap32& photo, const TBitmap32& regionMap, bool overlay, const TCanvasView& view,
                   TBitmap32& out) {
  const int32_t w = view.ViewportWidth(), h = view.ViewportHeight();
  if (out.Width() != w || out.Height() != h) out.SetSize(w, h);
  // The picture column of every viewport column, worked out once per frame.
  std::vector<int32_t> column(static_cast<size_t>(w));
  for (int32_t x = 0; x < w; ++x) column[size_t(x)] = view.ToPicture(x, 0).X;
  // The map is read with the photo's coordinates, so a map of another size is left out.
  const bool withMap = overlay && regionMap.Width() == photo.Width() && regionMap.Height() == photo.Height();
  for (int32_t y = 0; y < h; ++y) {
    TColor32* dst = out.Row(y);
    const int32_t py = view.ToPicture(0, y).Y;
    if (py < 0 || py >= photo.Height()) {
      std::fill(dst, dst + w, kGround);
      continue;
    }
    const TColor32* src = photo.Row(py);
    const TColor32* map = withMap ? regionMap.Row(py) : nullptr;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t px = column[size_t(x)];
      if (px < 0 || px >= photo.Width()) {
        dst[x] = kGround;
        continue;
      }
      TColor32 c = src[px] | 0xFF000000u;
      if (map) {
        const int32_t region = RegionIndexOfColour(map[px]);
        // Only indexes above 0 are tinted; other map colours leave the photo pixel as it is.
        if (region > 0) c = HalfWay(c, ColourOfRegionIndex(region));
      }
      dst[x] = c;
    }
  }
}

}  // namespace lumi
