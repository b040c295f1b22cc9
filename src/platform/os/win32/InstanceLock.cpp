// Locks on Windows. A file lock is the file opened without sharing: the system drops it when the
// process ends. The single instance is the named semaphore every saver of this kind creates.
// Kernel handles always fit in 32 bits, so the base class keeps them in its int.
#include "platform/os/InstanceLock.hpp"

#include <windows.h>

#include "platform/os/Files.hpp"
#include "platform/os/win32/Wide.hpp"

namespace lumi {

namespace {
HANDLE AsHandle(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }
int AsInt(HANDLE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }
}  // namespace

TFileLock::TFileLock(const std::string& path) { Acquire(path); }

void TFileLock::Acquire(const std::string& path) {
  LockPath = path;
  if (path.empty()) return;
  const std::wstring w = win32::Widen(path);
  // Never through a link planted at the name.
  const DWORD a = GetFileAttributesW(w.c_str());
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) return;
  HANDLE h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Result = GetLastError() == ERROR_SHARING_VIOLATION ? TState::Busy : TState::Unavailable;
    return;
  }
  Fd = AsInt(h);
  Result = TState::Held;
}

TFileLock::~TFileLock() {
  if (Fd > 0) CloseHandle(AsHandle(Fd));
}

void TFileLock::RemoveAndRelease() {
  if (Fd < 0) return;
  if (!LockPath.empty()) DeleteFileW(win32::Widen(LockPath).c_str());
  CloseHandle(AsHandle(Fd));
  Fd = -1;
  Result = TState::Unavailable;
}

// The semaphore (initial count 0, maximum 1) is only ever created and closed: its existence is
// the guard, and the system removes it with the last handle. `folder` has no meaning here.
TInstanceLock::TInstanceLock(const std::string&) {
  HANDLE h = CreateSemaphoreW(nullptr, 0, 1, win32::Widen(kInstanceLockName).c_str());
  if (!h) return;  // no guard, the program goes on
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(h);
    Result = TState::Busy;
    return;
  }
  Fd = AsInt(h);
  Result = TState::Held;
}

}  // namespace lumi
