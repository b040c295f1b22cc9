#include "objects/ObjectDraw.hpp"

#include <cstring>

namespace lumi {

namespace {
typedef uint32_t TLanes __attribute__((vector_size(32)));
typedef uint8_t TLaneBytes __attribute__((vector_size(8)));
constexpr int32_t kLanes = 8;
}  // namespace

void BlendRowOver(const TColor32* f, const uint8_t* alpha, uint32_t master, TColor32* d, int32_t n) {
  // BlendOver without its two shortcuts, which the formula meets exactly (a = 255 gives F, a = 0
  // gives B, each with alpha byte a), in lanes. For v <= 255 * 255, v div 255 = (v + 1 + v div 256)
  // div 256, so no division is needed and no 16-bit field carries.
  int32_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    TLanes F, B;
    TLaneBytes A8;
    std::memcpy(&F, f + i, sizeof F);
    std::memcpy(&B, d + i, sizeof B);
    std::memcpy(&A8, alpha + i, sizeof A8);
    const TLanes v = __builtin_convertvector(A8, TLanes) * master;
    const TLanes a = (v + 1 + (v >> 8)) >> 8;
    const TLanes na = 255 - a;
    const TLanes rb = (F & 0xFF00FFu) * a + (B & 0xFF00FFu) * na;
    const TLanes g = ((F >> 8) & 0xFFu) * a + ((B >> 8) & 0xFFu) * na;
    const TLanes rbq = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    const TLanes gq = (g + 1 + (g >> 8)) >> 8;
    const TLanes out = (a << 24) | rbq | (gq << 8);
    std::memcpy(d + i, &out, sizeof out);
  }
  for (; i < n; ++i) d[i] = BlendOver(f[i], d[i], uint32_t(alpha[i]) * master / 255);
}

void StretchPictureOver(const TBitmap32& src, const uint8_t* alphaPlane, bool flipped, uint32_t master,
                        TBitmap32& dst, const TObjectView& v, std::vector<int32_t>& columns,
                        std::vector<TColor32>& pixels, std::vector<uint8_t>& alphas) {
  TStretchArea area;
  if (!StretchArea(src, dst, v, columns, area)) return;
  const int32_t n = area.X1 - area.X0;
  pixels.resize(size_t(n));
  alphas.assign(size_t(n), 255);
  const size_t w = size_t(src.Width());
  for (int32_t y = area.Y0; y < area.Y1; ++y) {
    const int32_t row = area.SourceRow(y);
    const TColor32* s = src.Row(row);
    for (int32_t i = 0; i < n; ++i) pixels[size_t(i)] = s[columns[size_t(i)]];
    if (alphaPlane) {
      const uint8_t* a = alphaPlane + size_t(row) * w;
      for (int32_t i = 0; i < n; ++i) {
        const size_t u = size_t(columns[size_t(i)]);
        alphas[size_t(i)] = a[flipped ? w - 1 - u : u];
      }
    }
    BlendRowOver(pixels.data(), alphas.data(), master, dst.Row(y) + area.X0, n);
  }
}

}  // namespace lumi
