#include <windows.h>

#include "platform/Clock.hpp"

namespace lumi {

uint32_t TSystemClock::TickCount() { return static_cast<uint32_t>(GetTickCount64()); }

void TSystemClock::Sleep(uint32_t ms) { ::Sleep(ms); }

TTimeOfDay TSystemClock::LocalTime() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return TTimeOfDay{t.wHour, t.wMinute, t.wSecond};
}

}  // namespace lumi
