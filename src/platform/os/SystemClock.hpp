#pragma once
// The system's time sources, which the program clock (platform/Clock.hpp) wraps: nothing else
// calls these.
#include <cstdint>

namespace lumi {

// Milliseconds on the system's monotonic counter, wrapping at 2^32.
uint32_t SystemTickCount();
// Suspends the calling thread for `ms` milliseconds.
void SystemSleep(uint32_t ms);
// Seconds since the local midnight, 0..86399.
int32_t SystemLocalSecondOfDay();

}  // namespace lumi
