#pragma once
// A 32-bit ARGB picture: size, pixels, master alpha and little else. Painting operations
// (stretch, blend, lines, polygons) live beside it in the drawing units.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/ResourceLimits.hpp"
#include "platform/os/Memory.hpp"

namespace lumi {

using TColor32 = uint32_t;  // 0xAARRGGBB

constexpr TColor32 Color32(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}
constexpr uint8_t AlphaOf(TColor32 c) { return uint8_t(c >> 24); }
constexpr uint8_t RedOf(TColor32 c) { return uint8_t(c >> 16); }
constexpr uint8_t GreenOf(TColor32 c) { return uint8_t(c >> 8); }
constexpr uint8_t BlueOf(TColor32 c) { return uint8_t(c); }

// Pixel storage: whole pictures come from the large-block allocator, small ones from the heap.
template <class T>
struct TPixelAllocator {
  using value_type = T;
  TPixelAllocator() = default;
  template <class U>
  TPixelAllocator(const TPixelAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = n * sizeof(T);
    return static_cast<T*>(bytes >= kLargeBlockBytes ? AllocateLargeBlock(bytes) : ::operator new(bytes));
  }
  void deallocate(T* p, size_t n) noexcept {
    const size_t bytes = n * sizeof(T);
    if (bytes >= kLargeBlockBytes)
      FreeLargeBlock(p, bytes);
    else
      ::operator delete(p);
  }
  template <class U>
  bool operator==(const TPixelAllocator<U>&) const noexcept {
    return true;
  }
};
using TPixels = std::vector<TColor32, TPixelAllocator<TColor32>>;

enum class TResampler : uint8_t { Nearest, Draft };

// A picture of its own (the constructors, SetSize) or a view of pixels owned elsewhere (ViewOf:
// a window's memory, whose rows lie `pitch` pixels apart). Either way the pixels are reached row
// by row (Row, Pixel, ForEachPixel); nothing reads them as one block, so a view and a picture of
// its own serve every reader alike.
class TBitmap32 {
 public:
  TBitmap32() = default;
  // A picture of its own of w x h pixels, each `fill`; empty when either side is 0 or less.
  TBitmap32(int32_t w, int32_t h, TColor32 fill = 0) { SetSize(w, h, fill); }
  // A view of w x h pixels owned elsewhere, rows `pitch` pixels apart from `pixels` on; empty
  // for no pixels, no size or a pitch short of w. A copy of a view is a view of the same memory.
  static TBitmap32 ViewOf(TColor32* pixels, int32_t w, int32_t h, int32_t pitch);

  // Makes it a picture of its own of w x h pixels, each `fill` (a view lets go of its memory).
  void SetSize(int32_t w, int32_t h, TColor32 fill = 0);
  void Clear(TColor32 fill);
  bool IsView() const { return External != nullptr; }
  int32_t Width() const { return Columns; }
  int32_t Height() const { return Lines; }
  // Pixels from one row to the next: Width, or a view's pitch.
  int32_t RowPitch() const { return External ? Pitch : Columns; }
  bool Empty() const { return Columns <= 0 || Lines <= 0; }

  uint8_t MasterAlpha = 255;
  TResampler Resampler = TResampler::Nearest;

  TColor32* Row(int32_t y) {
    return External ? External + size_t(y) * size_t(Pitch) : Own.data() + size_t(y) * size_t(Columns);
  }
  const TColor32* Row(int32_t y) const {
    return External ? External + size_t(y) * size_t(Pitch) : Own.data() + size_t(y) * size_t(Columns);
  }
  TColor32& Pixel(int32_t x, int32_t y) { return Row(y)[x]; }
  TColor32 Pixel(int32_t x, int32_t y) const { return Row(y)[x]; }
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Columns && y < Lines; }
  // Calls f(pixel) for every pixel, row by row.
  template <class F>
  void ForEachPixel(F&& f) {
    for (int32_t y = 0; y < Lines; ++y)
      for (TColor32 *p = Row(y), *end = p + Columns; p != end; ++p) f(*p);
  }
  template <class F>
  void ForEachPixel(F&& f) const {
    for (int32_t y = 0; y < Lines; ++y)
      for (const TColor32 *p = Row(y), *end = p + Columns; p != end; ++p) f(*p);
  }
  // The same pixels, size and all, whatever the pitch of each.
  bool SamePixels(const TBitmap32& other) const;

  // Copies pixels, size, master alpha and resampler of `src`, into pixels of its own.
  void Assign(const TBitmap32& src);
  // Mirrors the picture left to right in place.
  void FlipHorizontal();

 private:
  int32_t Columns = 0;
  int32_t Lines = 0;
  TPixels Own;                   // a picture's own pixels, row after row
  TColor32* External = nullptr;  // a view's pixels
  int32_t Pitch = 0;             // a view's row distance in pixels
};

// Pictures larger than this are refused by every decoder and by the project loader.
using limits::kMaxPictureSide;
using limits::kMaxPicturePixels;
using limits::PictureSizeAllowed;

}  // namespace lumi
