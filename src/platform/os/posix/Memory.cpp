#include "platform/os/Memory.hpp"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace lumi {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}

void* AllocateLargeBlock(size_t bytes) {
  // Whole huge pages, aligned to them, so that the kernel can back all of the block with them.
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = nullptr;
  if (rounded < bytes || posix_memalign(&block, kHugePage, rounded) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(block, rounded, MADV_HUGEPAGE);  // a hint: without huge pages the block works the same
#endif
  return block;
}

void FreeLargeBlock(void* block, size_t) noexcept { std::free(block); }

}  // namespace lumi
