#include "engine/uResizer.hpp"

#include "platform/Drawing.hpp"
#include "platform/Numeric.hpp"
#include "scene/uZRProject.hpp"

namespace lumi {

void FitProjectToScreen(bool proportional, TProject& project, int32_t width, int32_t height) {
  const int32_t w = project.Background.Width(), h = project.Background.Height();
  if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
  int32_t a = width, b = height;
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
  if (!PictureSizeAllowed(a, b)) return;
  const double sx = double(a) / double(w), sy = double(b) / double(h);
  for (int k = 0; k < 8; ++k) {
    TWaveParam& wave = project.GetWaveParam(k);
    wave.Amplitude = Round(wave.Amplitude * sx);
    wave.Jitter = Round(wave.Jitter * sy);
  }
  StretchBilinear(project.Background, a, b, project.Background);
  StretchNearest(project.WaveMap, a, b, project.WaveMap);
}

}  // namespace lumi
