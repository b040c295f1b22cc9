// The watchdog behind a stop request, on a simulated clock: its sleeps move the time on.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/StopWatchdog.hpp"

namespace lumi {
namespace {

// Waits (really) until `done` holds, at most a few seconds.
template <class F>
bool WaitFor(F done) {
  for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST(StopWatchdog, ActsOnlyOnAStopLeftUnansweredForTheGracePeriod) {
  TSimulatedClock clock(1000);
  std::atomic<bool> stop{false};
  std::atomic<int> calls{0};
  std::atomic<uint32_t> calledAt{0};
  uint32_t stopAt = 0;
  {
    TStopWatchdog dog(stop, 3000, [&] { calledAt = clock.TickCount(), ++calls; }, clock);
    // No stop: a minute of its polling passes without a word.
    ASSERT_TRUE(WaitFor([&] { return clock.TickCount() > 61000; }));
    EXPECT_EQ(calls.load(), 0);
    stopAt = clock.TickCount();
    stop = true;
    ASSERT_TRUE(WaitFor([&] { return calls.load() > 0; }));
  }
  EXPECT_EQ(calls.load(), 1);
  EXPECT_GE(calledAt.load() - stopAt, 3000u);
}

}  // namespace
}  // namespace lumi
