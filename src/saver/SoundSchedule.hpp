#pragma once
// When each of a scene's sound slots starts: a looping sound once, from the show on; a sound
// after a random delay, drawn anew at every start; a sound at a fixed interval. Delays are whole
// seconds on the clock's tick count, which wraps at 2^32 (differences are taken modulo 2^32).
// Asked once per frame, so a start may come up to a frame late. The random delays come from a
// generator of the schedule's own, apart from the scene's frames.
#include <cstdint>
#include <vector>

#include "platform/Random.hpp"
#include "scene/uCommonConst.hpp"

namespace lumi {

class TSoundSchedule {
 public:
  enum class TStart : uint8_t { None, Once, Looping };

  // Starts the generator of the random delays again from `tick`.
  void Randomize(uint32_t tick) { Random.Randomize(tick); }
  // Arms the next slot for `sound` from `now`. `loaded`: its file is there for the effects to
  // play; a slot without one never starts. A random-delay slot draws its first delay here.
  void Add(const TSoundRec& sound, bool loaded, uint32_t now);
  // Whether slot `index` starts at `now`; a start re-arms the slot from then. The slot's record
  // was copied when it was added, so the project may go in the meantime.
  TStart Check(int32_t index, uint32_t now);
  int32_t Count() const { return int32_t(Slots.size()); }
  bool Loaded(int32_t index) const { return Slots[size_t(index)].Loaded; }

 private:
  struct TSlot {
    int32_t PlayMode = 0;  // 0 loop from the start, 1 random delay, 2 fixed interval
    int32_t MinDelay = 0, MaxDelay = 0;
    bool Loaded = false;
    bool Played = false;
    uint32_t LastTick = 0;
    int64_t Interval = 0;  // seconds, for a random-delay slot
  };
  std::vector<TSlot> Slots;
  TRandom Random;
};

}  // namespace lumi
