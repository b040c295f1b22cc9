#pragma once
// Large memory blocks for whole pictures. Where the system offers it the block is backed by huge
// pages, so that writing a fresh full-screen frame for the first time costs a handful of page
// faults instead of thousands.
#include <cstddef>

namespace lumi {

// Blocks of at least this many bytes are worth the large-block path.
inline constexpr size_t kLargeBlockBytes = size_t(1) << 20;

// Uninitialised memory for `bytes` bytes, aligned for any pixel type; throws std::bad_alloc.
void* AllocateLargeBlock(size_t bytes);
// Gives back a block from AllocateLargeBlock of the same size.
void FreeLargeBlock(void* block, size_t bytes) noexcept;

}  // namespace lumi
