/*
 * Lets the program swap its time source at run time: callers reach whichever clock the atomic
 * pointer holds, which starts out as the system clock.
 */
#include "platform/Clock.hpp"

#include "platform/os/SystemClock.hpp"

namespace lumi {

TTimeOfDay TSimulatedClock::LocalTime() {
  // The time of day runs on with the simulated tick count.
  uint64_t secs = uint64_t(Start.Hour) * 3600 + uint64_t(Start.Minute) * 60 + uint64_t(Start.Second) +
                  uint32_t(TickCount() - StartTick) / 1000;
  // Wraps past midnight: a start of 23:59:59 plus 2000 ms gives 86401, which becomes 1, so
  // 00:00:01.
  secs %= 86400;
  return TTimeOfDay{int(secs / 3600), int(secs / 60 % 60), int(secs % 60)};
}

namespace {
TSystemClock gSystemClock;
std::atomic<IClock*> gClock{&gSystemClock};
}  // namespace

uint32_t TSystemClock::TickCount() { return SystemTickCount(); }
void TSystemClock::Sleep(uint32_t ms) { SystemSleep(ms); }
TTimeOfDay TSystemClock::LocalTime() {
  const int32_t secs = SystemLocalSecondOfDay();
  return TTimeOfDay{secs / 3600, secs / 60 % 60, secs % 60};
}

IClock& Clock() { return *gClock.load(std::memory_order_acquire); }
// The release store pairs with the acquire load in Clock().
void SetClock(IClock* clock) { gClock.store(clock ? clock : &gSystemClock, std::memory_order_release); }

}  // namespace lumi
