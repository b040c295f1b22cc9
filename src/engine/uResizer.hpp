#pragma once
// Fitting a loaded scene to the screen before the engine takes it.
#include <cstdint>

namespace lumi {

class TProject;

// The play's pictures from the scene's, for `play`, a copy of the scene's values
// (TProject::CopyForPlay). With `stretch` the scene's Background (bilinear) and WaveMap (nearest,
// exact region colours) are resized straight into the play's, to width x height or with
// `proportional` to the largest size of the picture's own aspect ratio that fits, and the play's
// wave sizes counted in pixels are scaled; DesignWidth and DesignHeight do not change. Where the
// pictures keep their size (no stretch, a screen of the scene's size, a scene without a background
// or too large a fit) the play's pictures are views of the scene's: the play only reads them, and
// the scene outlives it.
void FitSceneToScreen(bool stretch, bool proportional, const TProject& scene, TProject& play, int32_t width,
                      int32_t height);

}  // namespace lumi
