#pragma once
// Deterministic play of a scene's objects: moves a simulated clock in 5 ms steps and does on
// each step what the ticker and the GIF clocks do in real play. The list must be in
// manual ticking mode before the objects start.
#include <cstdint>

#include "objects/uObject.hpp"
#include "platform/Clock.hpp"

namespace lumi {

class TObjectDriver {
 public:
  TObjectDriver(TAnimObjects& objects, TSimulatedClock& clock) : Objects(objects), SimClock(clock) {}

  // Advances the clock by `ms`; every object ticks once whenever 5 ms have passed since the
  // driver began (the remainder carries over to the next call), and GIF timing follows.
  void Advance(uint32_t ms) {
    while (ms > 0) {
      const uint32_t step = ms < kStepMs - Phase ? ms : kStepMs - Phase;
      SimClock.Advance(step);
      ms -= step;
      Phase += step;
      if (Phase == kStepMs) {
        Phase = 0;
        for (auto& obj : Objects.Items) obj->Tick();
      }
      const uint32_t now = SimClock.TickCount();
      for (auto& obj : Objects.Items) obj->AdvanceTiming(now);
    }
  }

 private:
  static constexpr uint32_t kStepMs = 5;
  TAnimObjects& Objects;
  TSimulatedClock& SimClock;
  uint32_t Phase = 0;
};

}  // namespace lumi
