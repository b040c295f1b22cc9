#include "platform/os/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "platform/os/Files.hpp"

namespace lumi {

TFileLock::TFileLock(const std::string& path) { Acquire(path); }

void TFileLock::Acquire(const std::string& path) {
  LockPath = path;
  if (path.empty()) return;
  // A process that removes a stale lock file may unlink it between our open and our lock: then we
  // hold a lock on a file nobody else can see, and try again on the new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Opened, never truncated or written: a symlink planted at the name cannot make this process
    // damage another file.
    Fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Fd < 0) return;
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
      Result = errno == EWOULDBLOCK ? TState::Busy : TState::Unavailable;
      ::close(Fd);
      Fd = -1;
      return;
    }
    struct stat held{}, named{};
    if (::fstat(Fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      Result = TState::Held;
      return;
    }
    ::close(Fd);
    Fd = -1;
  }
}

TFileLock::~TFileLock() {
  if (Fd >= 0) ::close(Fd);
}

void TFileLock::RemoveAndRelease() {
  if (Fd < 0) return;
  ::unlink(LockPath.c_str());
  ::close(Fd);
  Fd = -1;
  Result = TState::Unavailable;
}

TInstanceLock::TInstanceLock(const std::string& folder) {
  std::string dir = folder;
  if (dir.empty()) {
    try {
      dir = UserTempDir();
    } catch (const std::exception&) {
      return;
    }
  }
  Acquire(dir + kInstanceLockName);
}

}  // namespace lumi
