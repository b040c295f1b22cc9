#include "engine/uResizer.hpp"

#include "platform/Drawing.hpp"
#include "platform/Numeric.hpp"
#include "scene/uZRProject.hpp"

namespace lumi {

namespace {

// The fitted size of a w x h picture on a width x height screen; false when it cannot be fitted.
bool FittedSize(bool proportional, int32_t w, int32_t h, int32_t width, int32_t height, int32_t& a, int32_t& b) {
  if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return false;
  a = width;
  b = height;
  if (proportional) {
    const double ratio = double(w) / double(h);
    // The authored test works in 32-bit integers; the product wraps like the original's did.
    const int32_t heightScaled = int32_t(uint32_t(h) * uint32_t(a)) / b;
    if (w > heightScaled) {
      b = Round(a / ratio);
    } else {
      a = Round(b * ratio);
    }
    if (a <= 0) a = 1;
    if (b <= 0) b = 1;
  }
  return PictureSizeAllowed(a, b);
}

// A view of a picture of the scene, which the play only reads.
TBitmap32 ViewOfScene(const TBitmap32& picture) {
  if (picture.Empty()) return TBitmap32();
  return TBitmap32::ViewOf(const_cast<TColor32*>(picture.Row(0)), picture.Width(), picture.Height(),
                           picture.RowPitch());
}

void ScaleWaves(TProject& project, double sx, double sy) {
  for (int k = 0; k < 8; ++k) {
    TWaveParam& wave = project.GetWaveParam(k);
    wave.Amplitude = Round(wave.Amplitude * sx);
    wave.Jitter = Round(wave.Jitter * sy);
  }
}

}  // namespace

void FitSceneToScreen(bool stretch, bool proportional, const TProject& scene, TProject& play, int32_t width,
                      int32_t height) {
  const int32_t w = scene.Background.Width(), h = scene.Background.Height();
  int32_t a = 0, b = 0;
  if (!stretch || !FittedSize(proportional, w, h, width, height, a, b) || (a == w && b == h)) {
    play.Background = ViewOfScene(scene.Background);
    play.WaveMap = ViewOfScene(scene.WaveMap);
    return;
  }
  ScaleWaves(play, double(a) / double(w), double(b) / double(h));
  StretchBilinear(play.Background, a, b, scene.Background);
  StretchNearest(play.WaveMap, a, b, scene.WaveMap);
}

}  // namespace lumi
