#pragma once
// The layers drawn over the water in the Composite, in this order: the scene objects, the snow or
// rain, the clock. Each tells the change tracker where it drew.
#include <cstdint>
#include <memory>

#include "engine/ChangeTracker.hpp"
#include "engine/uClock.hpp"
#include "engine/uRain.hpp"
#include "engine/uSnow.hpp"
#include "platform/Clock.hpp"
#include "platform/Random.hpp"
#include "platform/TBitmap32.hpp"
#include "scene/uCommonConst.hpp"

namespace lumi {

class TAnimObjects;

class TOverlays {
 public:
  // The layers draw into `composite` and report to `changes`; both must outlive them.
  TOverlays(TBitmap32& composite, TChangeTracker& changes, TRandom& random)
      : Composite(composite), Changes(changes), Random(random) {}

  // A fresh snow or rain layer for the current size of the Composite as `weather` asks
  // (Kind 1 or 2), or none: no weather, or a kind without a layer.
  void SetWeather(const TWeatherParam* weather);
  // Every displayed object, in list order, where its last tick left it.
  void DrawObjects(TAnimObjects& objects);
  // Moves and draws the snow or rain by `elapsed` milliseconds at `speed` percent, with the
  // weather record's current settings.
  void DrawWeather(const TWeatherParam& weather, int32_t speed, int32_t elapsed);
  // The clock in its corner at `time` over what lies there (none for a corner outside 0..3).
  void DrawClock(TClock& clock, const TTimeOfDay& time);

 private:
  friend class TAnimEngineProbe;

  TBitmap32& Composite;
  TChangeTracker& Changes;
  TRandom& Random;  // the snow's and the rain's
  std::unique_ptr<TSnow> Snow;
  std::unique_ptr<TRain> Rain;
};

}  // namespace lumi
