#include "platform/os/Memory.hpp"

#include <windows.h>

#include <new>

namespace lumi {

// Straight from the virtual memory manager: page aligned, committed, and returned whole on free.
void* AllocateLargeBlock(size_t bytes) {
  void* block = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!block) throw std::bad_alloc();
  return block;
}

void FreeLargeBlock(void* block, size_t) noexcept {
  if (block) VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace lumi
