#pragma once
// Exclusive locks on files that the kernel drops when the process ends, however it ends: one
// running instance per user, and the leases of the folders hosted players unpack into.
#include <string>

namespace lumi {

inline constexpr char kInstanceLockName[] = "ZRStndAlneScreenSaverSemaphore";

class TFileLock {
 public:
  enum class TState { Held, Busy, Unavailable };

  // Tries once, without waiting, to lock the file at `path`, creating it when missing (mode
  // 0600, never through a symlink).
  explicit TFileLock(const std::string& path);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // Held: this process holds the lock. Busy: another process holds it. Unavailable: no lock file
  // could be made; the caller goes on without the guard.
  TState State() const { return Result; }
  const std::string& Path() const { return LockPath; }
  // Removes the lock file while still holding the lock, then lets go of it.
  void RemoveAndRelease();

 protected:
  TFileLock() = default;
  void Acquire(const std::string& path);

  int Fd = -1;
  TState Result = TState::Unavailable;

 private:
  std::string LockPath;
};

// One running instance per user: the lock file kInstanceLockName in the user's temporary folder.
// The file stays when the lock goes: removing it would let a third process lock a fresh file
// while a second one still holds the old, unlinked one.
class TInstanceLock : public TFileLock {
 public:
  // `folder` ends in kPathSeparator; empty means UserTempDir().
  explicit TInstanceLock(const std::string& folder = "");
};

}  // namespace lumi
