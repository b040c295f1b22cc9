#pragma once
// The objects' time in a play: a round every 5 ms of the play's clock, each ticking every object
// once at the round's own time, and the GIFs' frames counted up to the frame's time. The frame's
// thread drives it just before it draws the objects; nothing steps between frames, so a play
// that no screen shows costs nothing and goes on from where it was.
#include <cstdint>

#include "objects/uObject.hpp"

namespace lumi {

class TObjectDriver {
 public:
  static constexpr uint32_t kRoundPeriodMs = 5;
  // After a gap between frames longer than this many rounds (a stall, a machine that slept) the
  // rounds start afresh from the frame's time instead of racing through the time missed.
  static constexpr uint32_t kMaxCatchUpRounds = 40;

  // Rounds fall due every kRoundPeriodMs from `now` on, the first kRoundPeriodMs after it.
  void Start(uint32_t now) { NextRound = now + kRoundPeriodMs; }
  // Every round due by `now` (at most `maxRounds` of them; 0: all), then the GIFs' timing.
  void AdvanceTo(TAnimObjects& objects, uint32_t now, uint32_t maxRounds = kMaxCatchUpRounds) {
    uint32_t rounds = 0;
    while (int32_t(now - NextRound) >= 0) {
      if (maxRounds != 0 && rounds == maxRounds) {
        Start(now);
        break;
      }
      for (auto& obj : objects.Items) obj->Tick(NextRound);
      NextRound += kRoundPeriodMs;
      ++rounds;
    }
    for (auto& obj : objects.Items) obj->AdvanceTiming(now);
  }

 private:
  uint32_t NextRound = 0;
};

}  // namespace lumi
