#pragma once
// Where the studio's canvas shows the picture: a zoom factor and a scroll position over a
// viewport, and the mapping between viewport and picture pixels. A picture smaller than the
// viewport is centred; a larger one scrolls, never past its edges.
#include <cstdint>

#include "platform/TBitmap32.hpp"
#include "studio/RegionPainting.hpp"

namespace lumi {

class TCanvasView {
 public:
  static constexpr double kMinZoom = 0.02, kMaxZoom = 16.0;
  // One wheel notch in or out.
  static constexpr double kZoomStep = 1.25;

  // A new picture: 100 % when it fits the viewport, else fitted.
  void ShowPicture(int32_t pictureWidth, int32_t pictureHeight);
  // The viewport's new size; the zoom stays and the scroll position is kept within bounds.
  void SetViewport(int32_t width, int32_t height);
  void Fit();
  void ActualSize();
  // `notches` steps of kZoomStep (negative zooms out) keeping the picture point under `anchor`
  // (a viewport point) in place.
  void ZoomAt(int32_t notches, int32_t anchorX, int32_t anchorY);
  void Pan(int32_t dx, int32_t dy);

  double Zoom() const { return Scale; }
  int32_t ViewportWidth() const { return ViewW; }
  int32_t ViewportHeight() const { return ViewH; }
  // The viewport position of the picture's top-left corner (negative when scrolled).
  int32_t OriginX() const;
  int32_t OriginY() const;
  // The picture pixel under a viewport point (may lie outside the picture).
  TPicturePoint ToPicture(int32_t x, int32_t y) const;

 private:
  void SetZoom(double zoom);
  void ClampScroll();
  int32_t ScaledWidth() const;
  int32_t ScaledHeight() const;

  int32_t PicW = 1, PicH = 1, ViewW = 1, ViewH = 1;
  double Scale = 1.0;
  double ScrollX = 0, ScrollY = 0;  // viewport pixels of the scaled picture left or above the viewport
};

// The viewport's picture: the photo scaled as the view says (nearest pixel) on a grey ground,
// with each region's pixels tinted half in its colour when `overlay`. `out` takes the viewport's size.
void ComposeCanvas(const TBitmap32& photo, const TBitmap32& regionMap, bool overlay, const TCanvasView& view,
                   TBitmap32& out);

}  // namespace lumi
