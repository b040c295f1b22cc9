#include "platform/TBitmap32.hpp"

#include <algorithm>

namespace lumi {

void TBitmap32::SetSize(int32_t w, int32_t h, TColor32 fill) {
  if (w <= 0 || h <= 0) {
    w = h = 0;
  }
  Width = w;
  Height = h;
  Bits.assign(size_t(w) * size_t(h), fill);
}

void TBitmap32::Clear(TColor32 fill) { std::fill(Bits.begin(), Bits.end(), fill); }

void TBitmap32::Assign(const TBitmap32& src) {
  Width = src.Width;
  Height = src.Height;
  MasterAlpha = src.MasterAlpha;
  Resampler = src.Resampler;
  Bits = src.Bits;
}

void TBitmap32::FlipHorizontal() {
  for (int32_t y = 0; y < Height; ++y) std::reverse(Row(y), Row(y) + Width);
}

}  // namespace lumi
