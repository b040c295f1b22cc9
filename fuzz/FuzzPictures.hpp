#pragma once
// Small real pictures for the seeds and the scene harness: a gradient, and BMP files written by
// hand (the project has no BMP writer), bottom-up rows padded to four bytes.
#include <cstdint>
#include <vector>

#include "platform/TBitmap32.hpp"

namespace lumi::fuzz {

inline TBitmap32 Gradient(int32_t w, int32_t h) {
  TBitmap32 b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.Pixel(x, y) = Color32(uint8_t(x * 40 + y), uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x ^ y) * 16));
  return b;
}

// bitsPerPixel 24 or 32, or 8 with a grey palette (pixels by their green channel).
inline std::vector<uint8_t> WriteBmp(const TBitmap32& b, int bitsPerPixel) {
  const uint32_t colours = bitsPerPixel == 8 ? 256 : 0;
  const size_t stride = ((size_t(b.Width()) * size_t(bitsPerPixel) + 31) / 32) * 4;
  const uint32_t pixelsAt = 54 + colours * 4;
  std::vector<uint8_t> out(pixelsAt + stride * size_t(b.Height()));
  auto le = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  out[0] = 'B', out[1] = 'M';
  le(2, uint32_t(out.size()), 4);
  le(10, pixelsAt, 4);
  le(14, 40, 4);
  le(18, uint32_t(b.Width()), 4);
  le(22, uint32_t(b.Height()), 4);
  le(26, 1, 2);
  le(28, uint32_t(bitsPerPixel), 2);
  le(46, colours, 4);
  for (uint32_t i = 0; i < colours; ++i) le(54 + i * 4, i * 0x010101u, 4);
  for (int32_t y = 0; y < b.Height(); ++y) {
    uint8_t* row = out.data() + pixelsAt + stride * size_t(b.Height() - 1 - y);
    for (int32_t x = 0; x < b.Width(); ++x) {
      const TColor32 c = b.Pixel(x, y);
      if (bitsPerPixel == 8) {
        row[x] = GreenOf(c);
      } else {
        const size_t n = size_t(bitsPerPixel / 8);
        uint8_t* p = row + size_t(x) * n;
        p[0] = BlueOf(c), p[1] = GreenOf(c), p[2] = RedOf(c);
        if (n == 4) p[3] = AlphaOf(c);
      }
    }
  }
  return out;
}

}  // namespace lumi::fuzz
