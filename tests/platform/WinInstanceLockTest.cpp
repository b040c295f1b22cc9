// The single instance on Windows: the named semaphore, held by whichever lock made it first and
// gone with the last handle.
#include <gtest/gtest.h>

#include "platform/os/InstanceLock.hpp"

using namespace lumi;

TEST(InstanceLock, SecondLockIsBusyUntilTheFirstGoes) {
  {
    TInstanceLock first;
    ASSERT_EQ(first.State(), TInstanceLock::TState::Held);
    TInstanceLock second;
    EXPECT_EQ(second.State(), TInstanceLock::TState::Busy);
  }
  TInstanceLock again;
  EXPECT_EQ(again.State(), TInstanceLock::TState::Held);
}
