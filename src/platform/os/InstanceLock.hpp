#pragma once
// One running instance per user: an exclusive flock on a lock file in the user's temporary
// directory. The kernel drops the lock when the process ends, however it ends.
#include <string>

namespace lumi {

inline constexpr char kInstanceLockName[] = "ZRStndAlneScreenSaverSemaphore";

class TInstanceLock {
 public:
  enum class TState { Held, Busy, Unavailable };

  // Tries once, without waiting. `folder` ends in '/'; empty means UserTempDir().
  explicit TInstanceLock(const std::string& folder = "");
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  // Held: this process is the one instance. Busy: another process holds it. Unavailable: no lock
  // file could be made; the caller goes on without the guard.
  TState State() const { return Result; }
  const std::string& Path() const { return LockPath; }

 private:
  int Fd = -1;
  TState Result = TState::Unavailable;
  std::string LockPath;
};

}  // namespace lumi
