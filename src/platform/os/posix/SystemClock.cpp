#include <time.h>

#include <chrono>
#include <thread>

#include "platform/Clock.hpp"

namespace lumi {

uint32_t TSystemClock::TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TSystemClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TTimeOfDay TSystemClock::LocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return TTimeOfDay{tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace lumi
