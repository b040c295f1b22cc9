#pragma once
// The engine's inner state for tests: the pictures it composes, the wave phases (which a test
// may set to reach far phases at once), the weather layers, the region layout as of Start and
// the last frame's plan.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/uAnimEngine.hpp"

namespace lumi {

class TAnimEngineProbe {
 public:
  explicit TAnimEngineProbe(TAnimEngine& engine) : E(engine) {}

  std::array<int32_t, TAnimEngine::kWaveCount>& Phase() const { return E.Phase; }
  const TBitmap32& WaveLayer() const { return E.WaveLayer; }
  TBitmap32& Composite() const { return E.Composite; }
  const TBitmap32& ReflectionPicture() const { return E.ReflectionPicture; }
  bool WeatherOn() const { return E.WeatherOn; }
  int32_t Speed() const { return E.Speed; }
  TSnow* Snow() const { return E.Overlays.Snow.get(); }
  TRain* Rain() const { return E.Overlays.Rain.get(); }
  // First and last row of region k; TRegionLayout::kNoRegionTop and 0 while it has no pixels.
  int32_t RegionTop(int k) const { return E.Layout.Top(k); }
  int32_t RegionBottom(int k) const { return E.Layout.Bottom(k); }
  // The row offset of every column of region k.
  const std::vector<int32_t>& Jitter(int k) const { return E.Layout.Jitter(k); }
  // The plan of the frame rendered last.
  const TFramePlan& Plan() const { return E.Planner.Last(); }

 private:
  TAnimEngine& E;
};

}  // namespace lumi
