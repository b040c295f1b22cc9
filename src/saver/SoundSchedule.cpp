/*
 * Keeps one timer per sound slot for a caller that polls: Add stores the starting tick, and Check
 * compares the whole seconds since then with the slot's delay.
 */
#include "saver/SoundSchedule.hpp"

namespace lumi {

namespace {
constexpr int32_t kLoop = 0, kRandomDelay = 1, kFixedInterval = 2;
}  // namespace

void TSoundSchedule::Add(const TSoundRec& sound, bool loaded, uint32_t now) {
  TSlot slot;
  slot.PlayMode = sound.PlayMode;
  slot.MinDelay = sound.MinDelay;
  slot.MaxDelay = sound.MaxDelay;
  slot.Loaded = loaded;
  slot.LastTick = now;
  if (slot.PlayMode == kRandomDelay) slot.Interval = Random.Range(slot.MinDelay, slot.MaxDelay);
  Slots.push_back(slot);
}

TSoundSchedule::TStart TSoundSchedule::Check(int32_t index, uint32_t now) {
  TSlot& slot = Slots[size_t(index)];
  // The unsigned difference survives the wrap: LastTick 4294967000 and now 1704 give 2000 ms, so 2
  // seconds; 1999 ms would count as 1.
  const int64_t elapsed = int64_t((now - slot.LastTick) / 1000);
  if (!slot.Loaded) return TStart::None;
  switch (slot.PlayMode) {
    case kLoop:
      if (slot.Played) return TStart::None;
      slot.Played = true;
      return TStart::Looping;
    case kRandomDelay:
      if (slot.Interval > elapsed) return TStart::None;
      slot.LastTick = now;
      slot.Interval = Random.Range(slot.MinDelay, slot.MaxDelay);
      return TStart::Once;
    case kFixedInterval:
      if (slot.MinDelay > elapsed) return TStart::None;
      // Counting again from now, not from the due time, means a late poll delays later starts
      // instead of bunching them.
      slot.LastTick = now;
      return TStart::Once;
    default:
      return TStart::None;
  }
}

}  // namespace lumi
