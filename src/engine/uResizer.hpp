#pragma once
// Fitting a loaded scene to the screen before the engine takes it.
#include <cstdint>

namespace lumi {

class TProject;

// Resizes the project's Background (bilinear) and WaveMap (nearest, exact region colours) to
// width x height, or with `proportional` to the largest size of the picture's own aspect ratio
// that fits, and scales the wave sizes counted in pixels. A project without a background is left
// as it is. DesignWidth and DesignHeight do not change.
void FitProjectToScreen(bool proportional, TProject& project, int32_t width, int32_t height);

}  // namespace lumi
