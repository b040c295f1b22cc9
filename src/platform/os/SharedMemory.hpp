#pragma once
// Memory shared with another process by handing it a file descriptor (POSIX only): the picture
// buffers a Wayland compositor reads, and the waits on a connection's descriptor.
#include <cstddef>
#include <cstdint>

namespace lumi {

// An anonymous file of a fixed size, mapped into this process; both go with the object.
class TSharedMemory {
 public:
  // Throws std::runtime_error when the file cannot be made or mapped.
  explicit TSharedMemory(size_t size);
  ~TSharedMemory();
  TSharedMemory(const TSharedMemory&) = delete;
  TSharedMemory& operator=(const TSharedMemory&) = delete;

  int Descriptor() const { return Fd; }
  uint8_t* Data() const { return Bytes; }
  size_t Size() const { return Length; }

 private:
  int Fd = -1;
  uint8_t* Bytes = nullptr;
  size_t Length = 0;
};

// Waits until `fd` can be read, or `timeoutMs` has passed (negative: no limit). False on the
// timeout; true also when the descriptor failed or hung up (the read then says so).
bool WaitReadable(int fd, int32_t timeoutMs);
// Closes a descriptor handed to the program that it does not use.
void CloseDescriptor(int fd);

}  // namespace lumi
