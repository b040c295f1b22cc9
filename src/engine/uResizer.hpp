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
// The play's pictures from the scene's, for `play`, a copy of the scene's values
// (TProject::CopyForPlay): with `stretch`, fitted as FitProjectToScreen fits them, straight from
// the scene's pictures into the play's, with the play's wave sizes scaled. Where they keep their
// size (no stretch, a screen of the scene's size, a scene that cannot be fitted) the play's
// pictures are views of the scene's: the play only reads them, and the scene outlives it.
void FitSceneToScreen(bool stretch, bool proportional, const TProject& scene, TProject& play, int32_t width,
                      int32_t height);

}  // namespace lumi
