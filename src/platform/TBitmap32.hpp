#pragma once
// A 32-bit ARGB picture: size, pixels, master alpha and little else. Painting operations
// (stretch, blend, lines, polygons) live beside it in the drawing units.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ResourceLimits.hpp"

namespace lumi {

using TColor32 = uint32_t;  // 0xAARRGGBB

constexpr TColor32 Color32(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}
constexpr uint8_t AlphaOf(TColor32 c) { return uint8_t(c >> 24); }
constexpr uint8_t RedOf(TColor32 c) { return uint8_t(c >> 16); }
constexpr uint8_t GreenOf(TColor32 c) { return uint8_t(c >> 8); }
constexpr uint8_t BlueOf(TColor32 c) { return uint8_t(c); }

enum class TResampler : uint8_t { Nearest, Draft };

class TBitmap32 {
 public:
  TBitmap32() = default;
  TBitmap32(int32_t w, int32_t h, TColor32 fill = 0) { SetSize(w, h, fill); }

  // Resizes and fills every pixel with `fill`; a size of 0 in either direction makes it empty.
  void SetSize(int32_t w, int32_t h, TColor32 fill = 0);
  void Clear(TColor32 fill);
  bool Empty() const { return Width <= 0 || Height <= 0; }

  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t MasterAlpha = 255;
  TResampler Resampler = TResampler::Nearest;

  TColor32* Row(int32_t y) { return Bits.data() + size_t(y) * size_t(Width); }
  const TColor32* Row(int32_t y) const { return Bits.data() + size_t(y) * size_t(Width); }
  TColor32& Pixel(int32_t x, int32_t y) { return Bits[size_t(y) * size_t(Width) + size_t(x)]; }
  TColor32 Pixel(int32_t x, int32_t y) const { return Bits[size_t(y) * size_t(Width) + size_t(x)]; }
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }

  // Copies pixels, size, master alpha and resampler of `src`.
  void Assign(const TBitmap32& src);
  // Mirrors the picture left to right in place.
  void FlipHorizontal();

  std::vector<TColor32> Bits;
};

// Pictures larger than this are refused by every decoder and by the project loader.
using limits::kMaxPictureSide;
using limits::kMaxPicturePixels;
using limits::PictureSizeAllowed;

}  // namespace lumi
