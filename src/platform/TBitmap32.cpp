#include "platform/TBitmap32.hpp"

#include <algorithm>

namespace lumi {

void TBitmap32::SetSize(int32_t w, int32_t h, TColor32 fill) {
  if (w <= 0 || h <= 0) {
    w = h = 0;
  }
  Width = w;
  Height = h;
  External = nullptr;
  Pitch = 0;
  Bits.assign(size_t(w) * size_t(h), fill);
}

void TBitmap32::Clear(TColor32 fill) {
  if (!External) {
    std::fill(Bits.begin(), Bits.end(), fill);
    return;
  }
  for (int32_t y = 0; y < Height; ++y) std::fill(Row(y), Row(y) + Width, fill);
}

void TBitmap32::View(TColor32* pixels, int32_t w, int32_t h, int32_t pitch) {
  if (!pixels || w <= 0 || h <= 0 || pitch < w) {
    SetSize(0, 0);
    return;
  }
  TPixels().swap(Bits);
  External = pixels;
  Pitch = pitch;
  Width = w;
  Height = h;
}

void TBitmap32::Assign(const TBitmap32& src) {
  Width = src.Width;
  Height = src.Height;
  MasterAlpha = src.MasterAlpha;
  Resampler = src.Resampler;
  External = nullptr;
  Pitch = 0;
  if (!src.External) {
    Bits = src.Bits;
    return;
  }
  Bits.resize(size_t(Width) * size_t(Height));
  for (int32_t y = 0; y < Height; ++y) std::copy(src.Row(y), src.Row(y) + Width, Row(y));
}

void TBitmap32::FlipHorizontal() {
  for (int32_t y = 0; y < Height; ++y) std::reverse(Row(y), Row(y) + Width);
}

}  // namespace lumi
