#include "platform/os/SharedMemory.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace lumi {

TSharedMemory::TSharedMemory(size_t size) : Length(size) {
  // Sealable, so that a compositor may rely on the size never shrinking under it.
  Fd = memfd_create("lumiscape-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (Fd < 0) throw std::runtime_error(std::string("cannot make shared memory: ") + std::strerror(errno));
  int rc;
  do {
    rc = ftruncate(Fd, off_t(size));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    const int err = errno;
    close(Fd);
    throw std::runtime_error(std::string("cannot size shared memory: ") + std::strerror(err));
  }
  fcntl(Fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
  if (p == MAP_FAILED) {
    const int err = errno;
    close(Fd);
    throw std::runtime_error(std::string("cannot map shared memory: ") + std::strerror(err));
  }
  Bytes = static_cast<uint8_t*>(p);
}

TSharedMemory::~TSharedMemory() {
  if (Bytes) munmap(Bytes, Length);
  if (Fd >= 0) close(Fd);
}

bool WaitReadable(int fd, int32_t timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int rc;
  do {
    rc = poll(&p, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR && timeoutMs < 0);
  // A signal cuts a bounded wait short: the caller looks at its stop flag and waits again.
  return rc > 0;
}

void CloseDescriptor(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace lumi
