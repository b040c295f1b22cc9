/*
 * Serves the tick, sleep and local time of day through Win32 calls.
 */
#include "platform/os/SystemClock.hpp"

#include <windows.h>

namespace lumi {

// Wraps after about 49.7 days; unsigned differences remain right across one wrap.
uint32_t SystemTickCount() { return static_cast<uint32_t>(GetTickCount64()); }

void SystemSleep(uint32_t ms) { ::Sleep(ms); }

int32_t SystemLocalSecondOfDay() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

}  // namespace lumi
