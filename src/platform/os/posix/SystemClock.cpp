/*
 * Gives the portable code a millisecond tick, a sleep and the local time of day from the standard
 * library's clocks.
 */
#include "platform/os/SystemClock.hpp"

#include <time.h>

#include <chrono>
#include <thread>

namespace lumi {

uint32_t SystemTickCount() {
  using namespace std::chrono;
  // Steady, so changes to the wall clock do not move it; cut to 32 bits, it wraps after about 49.7
  // days.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemSleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int32_t SystemLocalSecondOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // 13:05:09 gives 46800 + 300 + 9 = 47109.
  return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

}  // namespace lumi
