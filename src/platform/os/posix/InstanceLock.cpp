#include "platform/os/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "platform/os/Files.hpp"

namespace lumi {

TInstanceLock::TInstanceLock(const std::string& folder) {
  std::string dir = folder;
  if (dir.empty()) {
    try {
      dir = UserTempDir();
    } catch (const std::exception&) {
      return;
    }
  }
  LockPath = dir + kInstanceLockName;
  // Opened, never truncated or written: a symlink planted at the name cannot make this process
  // damage another file.
  Fd = ::open(LockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (Fd < 0) return;
  if (::flock(Fd, LOCK_EX | LOCK_NB) == 0) {
    Result = TState::Held;
    return;
  }
  Result = errno == EWOULDBLOCK ? TState::Busy : TState::Unavailable;
  ::close(Fd);
  Fd = -1;
}

TInstanceLock::~TInstanceLock() {
  // The file stays: removing it would let a third process lock a fresh file while a second one
  // still holds the old, unlinked one.
  if (Fd >= 0) ::close(Fd);
}

}  // namespace lumi
