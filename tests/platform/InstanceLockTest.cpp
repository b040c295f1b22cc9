/*
 * Checks that one holder at a time can lock a folder, that the lock ends with its holder, and that
 * a lock in use (Busy) is told apart from one that cannot be set up (Unavailable). The state is
 * settled on construction, so the tests end a lock by leaving a block or killing a child process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/InstanceLock.hpp"
#include "support/TempDir.hpp"

using namespace lumi;

namespace {
using S = TInstanceLock::TState;

// A child process that takes the lock and then waits to be killed. Returns its pid once it
// holds the lock.
pid_t ChildHoldingTheLock(const std::string& dir) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    TInstanceLock lock(dir);
    const char state = lock.State() == S::Held ? 'H' : 'x';
    if (::write(fds[1], &state, 1) != 1) ::_exit(2);
    // The forked copy must never return, or it would go on running the tests itself.
    for (;;) ::pause();
  }
  ::close(fds[1]);
  char state = 0;
  // Waits until the child has tried the lock. The parent's write end is closed by now, so a child
  // that dies early gives end of file instead of a hang.
  const bool got = ::read(fds[0], &state, 1) == 1;
  ::close(fds[0]);
  return got && state == 'H' ? pid : -1;
}
}  // namespace

TEST(InstanceLock, SecondInstanceIsTurnedAwayUntilTheFirstEnds) {
  lumi::test::TempDir dir;
  {
    TInstanceLock first(dir.Path());
    ASSERT_EQ(first.State(), S::Held);
    EXPECT_EQ(first.Path(), dir.Path() + "ZRStndAlneScreenSaverSemaphore");
    TInstanceLock second(dir.Path());
    EXPECT_EQ(second.State(), S::Busy);
  }
  TInstanceLock third(dir.Path());
  EXPECT_EQ(third.State(), S::Held);
}

TEST(InstanceLock, AKilledHolderDoesNotBlockTheNextStart) {
  lumi::test::TempDir dir;
  const pid_t child = ChildHoldingTheLock(dir.Path());
  ASSERT_GT(child, 0);
  {
    TInstanceLock whileAlive(dir.Path());
    EXPECT_EQ(whileAlive.State(), S::Busy);
  }
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  // Once the child is reaped its descriptors are closed, so the next attempt cannot race with its
  // exit.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  TInstanceLock afterKill(dir.Path());
  EXPECT_EQ(afterKill.State(), S::Held);
}

TEST(InstanceLock, NoLockFileMeansNoGuard) {
  TInstanceLock lock("/nonexistent-folder-for-lumiscape/");
  EXPECT_EQ(lock.State(), S::Unavailable);
}

TEST(InstanceLock, ASymlinkAtTheNameIsNotFollowed) {
  lumi::test::TempDir dir;
  lumi::test::WriteFile(dir.File("victim"), "keep");
  ASSERT_EQ(::symlink(dir.File("victim").c_str(), dir.File("ZRStndAlneScreenSaverSemaphore").c_str()), 0);
  TInstanceLock lock(dir.Path());
  EXPECT_EQ(lock.State(), S::Unavailable);
  EXPECT_EQ(lumi::test::ReadFile(dir.File("victim")), "keep");
}
